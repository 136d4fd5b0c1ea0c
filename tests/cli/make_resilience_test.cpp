// vistrel-cli make on pictures that change under it or ask for much memory, run as a process.

#include "support/clirun.h"
#include "support/testimages.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using vistrel::test::randomImage;

namespace {

/// True when the memory map of process @p pid lists @p path.
bool processMaps(qint64 pid, const QString &path)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(path.toLocal8Bit());
}

} // namespace

TEST(MakeResilience, APictureThatShrinksWhileReadIsNeverMapped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Random colours compress badly: a JPEG of several megabytes that takes a while to decode.
    const QString jpg = dir.filePath("growing.jpg");
    QImageWriter writer(jpg, "jpeg");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(randomImage(3000, 2000, 21)));

    // A mapped picture cut short while it is decoded ends the program with SIGBUS;
    // read into memory it is never in the map, and the program ends on its own.
    QProcess make;
    make.start(QStringLiteral(VISTREL_CLI), {"make", "-o", dir.filePath("out.kbm"), jpg});
    ASSERT_TRUE(make.waitForStarted());
    bool mapped = false;
    const QDeadlineTimer deadline(120000);
    while (make.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        if (!mapped && processMaps(make.processId(), jpg)) {
            mapped = true;
            QFile(jpg).resize(1000);
        }
        make.waitForFinished(5);
    }
    if (make.state() != QProcess::NotRunning) {
        make.kill();
        make.waitForFinished();
        FAIL() << "make did not end";
    }
    EXPECT_FALSE(mapped) << "the picture was mapped into memory while it was read";
    EXPECT_EQ(make.exitStatus(), QProcess::NormalExit) << "signal " << make.exitCode();
    EXPECT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    // The picture cut short reads as a damaged picture: a frame or the program's message, not a crash.
    ASSERT_TRUE(QFile(jpg).resize(1000));
    const vistrel::test::CliRun cut = vistrel::test::runCli({"make", "-o", dir.filePath("cut.kbm"), jpg});
    EXPECT_TRUE(cut.exitCode == 0 || cut.err.contains("Could not load selected image"))
        << cut.err.toStdString();
}
