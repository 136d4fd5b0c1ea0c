#pragma once

// Runs the command-line program as a user would, as a separate process.

#include "format/kbmfile.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::test {

/// What one run of vistrel-cli gave: its exit code (-1 when it crashed or hung) and its output.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

/**
 * Runs vistrel-cli with @p args in @p workingDir (the tests' own when empty)
 * and waits up to @p timeoutMs for it to end.
 */
inline CliRun runCli(const QStringList &args, int timeoutMs = 120000, const QString &workingDir = QString())
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(VISTREL_CLI), args);
    CliRun run;
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

/**
 * Runs `vistrel-cli make -o OUT ARGS...` and returns the frames of the file it
 * wrote, as read back; empty, with the test failed, when make did not succeed.
 */
inline std::vector<QImage> runMake(const QString &out, const QStringList &args)
{
    QFile::remove(out);
    const CliRun run = runCli(QStringList{QStringLiteral("make"), QStringLiteral("-o"), out} + args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    std::vector<QImage> frames;
    if (run.exitCode != 0 || !document.load(out))
        return frames;
    for (int i = 0; i < document.frames().count(); ++i)
        frames.push_back(document.frames().at(i));
    return frames;
}

} // namespace vistrel::test
