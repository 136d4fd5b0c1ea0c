// vistrel-cli make --dither: every frame the command cuts is dithered with
// the chosen method before it is stored.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/expecteddithering.h"
#include "support/testimages.h"
#include "support/testmovies.h"

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

/// A frame-sized picture: a gradient with a little noise, so every method has work.
QImage gradientPicture()
{
    // The random picture only lends noise: each pixel is rewritten so red follows x, green is 3 ×
    // y plus the low three bits of the random red, and blue falls by x / 2 with the low two bits
    // of the random blue minus 2 added.
    QImage image = randomImage(256, 64, 21);
    for (int y = 0; y < 64; ++y) {
        // Each line is rewritten in place, so each pixel's random value is read to make its noise
        // before the same pixel is overwritten.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = qRgb(x, 3 * y + (qRed(line[x]) & 7), 255 - x / 2 + (qBlue(line[x]) & 3) - 2);
    }
    return image;
}

// Each test gets its own temporary directory, removed with the fixture, so output names may repeat
// between tests.
class MakeDither : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

// The default case passes no option and must give the same frame as an explicit none.
TEST_F(MakeDither, PictureFrameHoldsTheChosenMethodsPixels)
{
    const QImage picture = gradientPicture();
    const QString bmp = path("gradient.bmp");
    ASSERT_TRUE(QImageWriter(bmp, "bmp").write(picture));
    const struct {
        const char *name;
        QStringList option;
        Dithering method;
    } cases[] = {
        {"default", {}, Dithering::None},
        {"none", {"--dither", "none"}, Dithering::None},
        {"ordered", {"--dither", "ordered"}, Dithering::Ordered},
        {"diffusion", {"--dither", "diffusion"}, Dithering::Diffusion},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One output per case, named after it, so a case that fails cannot leave a file that a
        // later case loads.
        const QString out = path(QString::fromLatin1(c.name) + ".kbm");
        // The option holds for every source wherever it stands.
        const CliRun run = runCli(QStringList{"make", "-o", out, bmp} + c.option);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        KbmFile document;
        ASSERT_TRUE(document.load(out));
        ASSERT_EQ(document.frames().count(), 1);
        // The expected frame is computed in this process from the same picture with the case's
        // method.
        EXPECT_EQ(document.frames().at(0), expectedDithering(c.method, picture));
    }
}

TEST_F(MakeDither, EveryFrameOfAMovieRangeIsDithered)
{
    // Raw BGR24 frames at the frame's own size of 256 x 64, so the expected frames can be built
    // from the coded frames without a lossy codec in between.
    MovieOptions options;
    options.codec = MovieCodec::RawBgr24;
    options.frames = 6;
    options.width = 256;
    options.height = 64;
    const QString movie = TestMovies::makeMovie(dir.path(), QStringLiteral("clip.avi"), options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();

    const QString out = path("range.kbm");
    // --dither stands before -o here. The range 1-4 gives four frames, so stored frame i is movie
    // frame i + 1.
    const CliRun run = runCli({"make", "--dither", "ordered", "-o", out, movie + "@1-4"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(out));
    ASSERT_EQ(document.frames().count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(document.frames().at(i), expectedOrdered(TestMovies::codedFrame(i + 1, 256, 64)))
            << "frame " << i;
}

// Method names are matched exactly: a capitalised name and an empty name are refused like an
// unknown one. A trailing --dither with nothing after it is refused too.
TEST_F(MakeDither, UnknownMethodIsAUsageError)
{
    const QString bmp = path("small.bmp");
    ASSERT_TRUE(QImageWriter(bmp, "bmp").write(randomImage(30, 20, 22)));
    const struct {
        QStringList args;
        const char *said;
    } cases[] = {
        {{"--dither", "floyd", bmp}, "unknown dithering 'floyd'"},
        {{"--dither", "Ordered", bmp}, "unknown dithering 'Ordered'"},
        {{"--dither", "", bmp}, "unknown dithering ''"},
        {{bmp, "--dither"}, "--dither needs a value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString out = path("refused.kbm");
        // Exit code 2 marks a usage error. No case may leave the output file behind.
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.said))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}
