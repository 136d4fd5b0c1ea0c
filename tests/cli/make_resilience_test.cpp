// vistrel-cli make on pictures that change under it or ask for much memory, run as a process.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/testimages.h"
#include "support/testpng.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <vector>

extern char **environ;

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

/// True in a build under AddressSanitizer, whose shadow memory makes address-space limits and peaks
/// meaningless.
constexpr bool UnderAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

/// What a run of vistrel-cli gave, with its peak resident memory.
struct MeasuredRun {
    int exitCode = -1; ///< -1 when it did not end normally
    qint64 peakKiB = 0;
};

/// Runs vistrel-cli with @p args, its output discarded, and measures its peak resident memory.
MeasuredRun runCliMeasured(const QStringList &args)
{
    std::vector<QByteArray> bytes{QByteArray(VISTREL_CLI)};
    for (const QString &arg : args)
        bytes.push_back(arg.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &arg : bytes)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    MeasuredRun run;
    const int spawned = posix_spawn(&pid, VISTREL_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.peakKiB = usage.ru_maxrss;
    return run;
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

TEST(MakeResilience, MemoryRunningOutOnAWorkerIsRefusedAsInput)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "address-space limits do not apply under AddressSanitizer";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A JPEG start and 1.5 GB of nothing (a sparse file): reading it asks for more than the limit below.
    const QString huge = dir.filePath("huge.jpg");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000"));
    ASSERT_TRUE(file.resize(qint64(3) << 29));
    file.close();

    QProcess make;
    make.setChildProcessModifier([] {
        const rlimit oneGigabyte{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &oneGigabyte);
    });
    // Two sources: one of them is decoded on the worker thread.
    make.start(QStringLiteral(VISTREL_CLI), {"make", "-o", dir.filePath("out.kbm"), huge, huge});
    ASSERT_TRUE(make.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(make.readAllStandardError());
    ASSERT_EQ(make.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(make.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("Could not load selected image. It probably is corrupt.")) << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.kbm")));
}

TEST(MakeResilience, HugePicturesAreDecodedOneAtATime)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "peak memory is not measured under AddressSanitizer";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two small files of 16000 x 16000 pixels: about 1 GB each once decoded.
    const QByteArray png = vistrel::test::blackPng(16000, 16000, 1, 0);
    ASSERT_LT(png.size(), 100 * 1024);
    QStringList sources;
    for (const char *name : {"first.png", "second.png"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(png), png.size());
        sources << file.fileName();
    }
    const MeasuredRun run = runCliMeasured(QStringList{"make", "-o", dir.filePath("huge.kbm")} + sources);
    ASSERT_EQ(run.exitCode, 0);
    vistrel::KbmFile document;
    ASSERT_TRUE(document.load(dir.filePath("huge.kbm")));
    EXPECT_EQ(document.frames().count(), 2);
    // One decode at a time: about 1 GB, where two at once took 2 GB.
    EXPECT_LE(run.peakKiB, qint64(1.3 * 1024 * 1024)) << run.peakKiB / 1024 << " MB";
}

TEST(MakeResilience, SixteenBitPicturesTakeFourBytesAPixel)
{
    if (UnderAddressSanitizer)
        GTEST_SKIP() << "peak memory is not measured under AddressSanitizer";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 16-bit RGBA: decoded at 16 bits a channel and then converted, it would take 8 + 4 bytes a pixel.
    constexpr int Side = 4096;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return file.fileName();
    };
    const QString small = write("small.png", vistrel::test::blackPng(64, 64, 16, 6));
    const QString large = write("large.png", vistrel::test::blackPng(Side, Side, 16, 6, 1));
    const MeasuredRun base = runCliMeasured({"make", "-o", dir.filePath("small.kbm"), small});
    const MeasuredRun run = runCliMeasured({"make", "-o", dir.filePath("large.kbm"), large});
    ASSERT_EQ(base.exitCode, 0);
    ASSERT_EQ(run.exitCode, 0);
    vistrel::KbmFile document;
    ASSERT_TRUE(document.load(dir.filePath("large.kbm")));
    EXPECT_EQ(document.frames().count(), 1);
    // What the large picture adds to the peak: its 8-bit pixels, 4 bytes each, and little more.
    const qint64 pictureKiB = qint64(Side) * Side * 4 / 1024;
    EXPECT_LE(run.peakKiB - base.peakKiB, pictureKiB + pictureKiB / 8)
        << (run.peakKiB - base.peakKiB) / 1024 << " MB for a picture of " << pictureKiB / 1024 << " MB";
}
