#pragma once

// Runs the command-line program as a user would, as a separate process.

#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace vistrel::test
