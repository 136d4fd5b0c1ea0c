// vistrel-cli export --animation, run as a separate process; the files are read back with FFmpeg.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/decodedanimation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// The exit codes the program is expected to use: 0 when it exported, 1 when the input or target is
// refused, and 2 for wrong usage, shown with the usage text.
constexpr int ExitDone = 0, ExitRefused = 1, ExitUsage = 2;

// Each test gets a temporary folder holding clip.kbm, six 256 x 64 frames 80 ms apart.
class AnimationCli : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        KbmFile document;
        for (int i = 0; i < Frames; ++i) {
            QImage frame(256, 64, QImage::Format_RGB32);
            // Frame i has red 17i and green 255 - 17i, so the six frames differ; for example,
            // frame 2 is (34, 221, 34).
            frame.fill(qRgb(17 * i, 255 - 17 * i, 34));
            document.frames().append(frame);
        }
        document.setInterval(Interval);
        kbm = dir.filePath(QStringLiteral("clip.kbm"));
        ASSERT_TRUE(document.save(kbm));
    }

    static constexpr int Frames = 6;
    static constexpr int Interval = 80;
    QTemporaryDir dir;
    QString kbm;
};

} // namespace

TEST_F(AnimationCli, WritesEachFormatAtTheFilesIntervalAndScale)
{
    // Each row gives the output name, extra arguments and the scale the output must have. Without
    // --scale, GIF comes out at 1 and MP4 at 4; an upper-case extension is still taken as GIF.
    const struct {
        const char *name;
        QStringList extra;
        int scale;
    } cases[] = {
        {"anim.gif", {}, 1},
        {"anim.GIF", {"--scale", "3"}, 3},
        {"anim.mp4", {}, 4},
        {"anim.mp4", {"--scale", "2"}, 2},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString out = dir.filePath(QString::fromLatin1(row.name));
        const CliRun run = runCli(QStringList{"export", kbm, "--animation", out} + row.extra);
        ASSERT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
        // On success, stdout holds just the written path and a newline.
        EXPECT_EQ(run.out, out + QLatin1Char('\n'));
        const DecodedAnimation decoded = DecodedAnimation::decode(out);
        ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
        EXPECT_EQ(decoded.width, 256 * row.scale);
        EXPECT_EQ(decoded.height, 64 * row.scale);
        EXPECT_EQ(int(decoded.frames.size()), Frames);
        // Six frames at 80 ms give 480 ms in total.
        EXPECT_EQ(decoded.totalMs(), Frames * Interval);
    }

    // WebP is read with its own reader, which returns each frame's duration; all six must be 80
    // ms.
    const QString webp = dir.filePath(QStringLiteral("anim.webp"));
    const CliRun run = runCli({"export", kbm, "--animation", webp});
    ASSERT_EQ(run.exitCode, ExitDone) << run.err.toStdString();
    QFile file(webp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const WebPAnimation read = WebPAnimation::read(file.readAll());
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.durationsMs, std::vector<int>(Frames, Interval));
}

TEST_F(AnimationCli, WrongUsageIsRefusedWithTheUsage)
{
    const QString gif = dir.filePath(QStringLiteral("x.gif"));
    // Each line must be refused as usage: a non-animation extension, options that belong to frame
    // export, scales 0 and 17, a scale that is not a number or is empty, --scale without
    // --animation, and --animation without a path.
    const QStringList cases[] = {
        {"export", kbm, "--animation", dir.filePath(QStringLiteral("x.png"))},
        {"export", kbm, "--animation", gif, "-o", dir.path()},
        {"export", kbm, "--animation", gif, "--frames", "1"},
        {"export", kbm, "--animation", gif, "--format", "bmp"},
        {"export", kbm, "--animation", gif, "--scale", "0"},
        {"export", kbm, "--animation", gif, "--scale", "17"},
        {"export", kbm, "--animation", gif, "--scale", "two"},
        {"export", kbm, "--animation", gif, "--scale", ""},
        {"export", kbm, "-o", dir.path(), "--scale", "2"},
        {"export", kbm, "--animation"},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(args);
        EXPECT_EQ(run.exitCode, ExitUsage);
        EXPECT_TRUE(run.err.contains(QStringLiteral("Usage:"))) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // None of them may have written anything: clip.kbm is still the only file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("clip.kbm")});
}

TEST_F(AnimationCli, UnreadableInputOrUnwritableTargetIsRefused)
{
    // A file named .kbm that holds plain text, to be refused as not a KBM file.
    QFile notKbm(dir.filePath(QStringLiteral("notes.kbm")));
    ASSERT_TRUE(notKbm.open(QIODevice::WriteOnly));
    notKbm.write("plain words, not a wallpaper\n");
    notKbm.close();
    const struct {
        const char *what;
        QString input, output;
    } cases[] = {
        {"missing input", dir.filePath(QStringLiteral("gone.kbm")), dir.filePath(QStringLiteral("a.gif"))},
        {"not a KBM file", notKbm.fileName(), dir.filePath(QStringLiteral("b.gif"))},
        {"target folder missing", kbm, dir.filePath(QStringLiteral("none/c.gif"))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        const CliRun run = runCli({"export", row.input, "--animation", row.output});
        EXPECT_EQ(run.exitCode, ExitRefused);
        EXPECT_FALSE(run.err.isEmpty());
        // A refused export leaves no output file behind.
        EXPECT_FALSE(QFile::exists(row.output));
    }
}
