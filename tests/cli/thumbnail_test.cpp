// vistrel-cli thumbnail: the first frame as loaded, fitted into a square of
// the size asked for, written as PNG; refused input leaves no output file.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/recordingmessages.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;

using vistrel::test::CliRun;
using vistrel::test::runCli;

namespace {

// Builds a two-frame document, saves it and loads it back into loaded, so expectations are based
// on the frames as loading returns them rather than on the images drawn here.
class ThumbnailTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Frame 1: red left half, blue right half, a white column at x = 10; frame 2 green.
        KbmFile document;
        QImage first(256, 64, QImage::Format_RGB32);
        first.fill(qRgb(255, 0, 0));
        for (int y = 0; y < 64; ++y) {
            auto *line = reinterpret_cast<QRgb *>(first.scanLine(y));
            for (int x = 128; x < 256; ++x)
                line[x] = qRgb(0, 0, 255);
            // The single white column at x = 10 lies far from the sample points used when checking
            // colours.
            line[10] = qRgb(255, 255, 255);
        }
        QImage second(256, 64, QImage::Format_RGB32);
        second.fill(qRgb(0, 255, 0));
        document.frames().append(first);
        document.frames().append(second);
        kbm = dir.filePath(QStringLiteral("two.kbm"));
        ASSERT_TRUE(document.save(kbm));
        ASSERT_TRUE(loaded.load(kbm));
    }

    QString out(const QString &name = QStringLiteral("thumb.png")) const { return dir.filePath(name); }

    QTemporaryDir dir;
    test::RecordingMessages messages;
    QString kbm;
    KbmFile loaded;
};

TEST_F(ThumbnailTest, DefaultSizeIsTheFirstFrameAsLoaded)
{
    const CliRun run = runCli({QStringLiteral("thumbnail"), kbm, out()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QImage png;
    ASSERT_TRUE(png.load(out(), "png"));
    ASSERT_EQ(png.size(), QSize(256, 64));
    // Both images are converted to RGB32 so that each row is 256 * 4 bytes and can be compared
    // with memcmp.
    const QImage expected = loaded.frames().at(0).convertToFormat(QImage::Format_RGB32);
    const QImage actual = png.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        ASSERT_EQ(0, memcmp(actual.constScanLine(y), expected.constScanLine(y), 256 * 4)) << "row " << y;
    }
}

struct SizeCase {
    const char *size;
    QSize expected;
};

TEST_F(ThumbnailTest, SizeFitsTheFrameKeepingItsShape)
{
    const SizeCase cases[] = {
        {"128", QSize(128, 32)}, {"64", QSize(64, 16)}, {"512", QSize(512, 128)}, {"2", QSize(2, 1)}};
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.size);
        const QString target = out(QStringLiteral("thumb-%1.png").arg(QLatin1String(c.size)));
        const CliRun run =
            runCli({QStringLiteral("thumbnail"), QStringLiteral("-s"), QLatin1String(c.size), kbm, target});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QImage png;
        ASSERT_TRUE(png.load(target, "png"));
        EXPECT_EQ(png.size(), c.expected);
        // At widths of 64 or more the samples stay clear of the white column and the colour edge:
        // at width 64 they fall at x = 24 and x = 56, while the column shrinks to about x = 2.5.
        if (c.expected.width() >= 64) {
            // Well inside each half the colours of the first frame, not the second.
            const int y = c.expected.height() / 2;
            EXPECT_EQ(png.pixel(c.expected.width() * 3 / 8, y), qRgb(255, 0, 0));
            EXPECT_EQ(png.pixel(c.expected.width() * 7 / 8, y), qRgb(0, 0, 255));
        }
    }
}

TEST_F(ThumbnailTest, RefusedInputExitsOneAndWritesNothing)
{
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a wallpaper at all");
    }
    // A file that is not a wallpaper and a file that does not exist must both exit with code 1 and
    // leave no thumbnail.
    const QString cases[] = {text, dir.filePath(QStringLiteral("missing.kbm"))};
    for (const QString &input : cases) {
        SCOPED_TRACE(input.toStdString());
        const CliRun run = runCli({QStringLiteral("thumbnail"), input, out()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_FALSE(run.err.isEmpty());
        EXPECT_FALSE(QFile::exists(out()));
    }
}

TEST_F(ThumbnailTest, UnwritableOutputExitsOne)
{
    // The parent folders do not exist, so the PNG cannot be written.
    const CliRun run =
        runCli({QStringLiteral("thumbnail"), kbm, dir.filePath(QStringLiteral("no/such/folder/thumb.png"))});
    EXPECT_EQ(run.exitCode, 1);
}

TEST_F(ThumbnailTest, UsageErrorsExitTwoAndWriteNothing)
{
    // In order: no arguments, no output, an extra output, sizes 0, -5, non-numeric and 100000, and
    // -s with no value; 512 is accepted above, so 100000 is refused as too large.
    const QStringList cases[] = {
        {},
        {kbm},
        {kbm, out(), out(QStringLiteral("extra.png"))},
        {QStringLiteral("-s"), QStringLiteral("0"), kbm, out()},
        {QStringLiteral("-s"), QStringLiteral("-5"), kbm, out()},
        {QStringLiteral("-s"), QStringLiteral("big"), kbm, out()},
        {QStringLiteral("-s"), QStringLiteral("100000"), kbm, out()},
        {QStringLiteral("-s")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(QStringList{QStringLiteral("thumbnail")} + args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("thumbnail [-s SIZE] IN.kbm OUT.png")));
        // Usage errors must be caught before any output is written, so the default thumb.png never
        // appears.
        EXPECT_FALSE(QFile::exists(out()));
    }
}

} // namespace
