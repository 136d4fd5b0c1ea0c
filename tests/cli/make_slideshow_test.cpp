// vistrel-cli make --slideshow: pictures held and faded into each other, one source among the others.

#include "format/kbmfile.h"
#include "imaging/autoplacement.h"
#include "imaging/framecapture.h"
#include "imaging/picturefile.h"
#include "imaging/slideshow.h"
#include "support/clirun.h"
#include "support/slideshowpictures.h"
#include "support/testmovies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

// Each test gets a fresh temporary directory holding the three pictures that
// writeSlideshowPictures writes there.
class MakeSlideshow : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pictures = writeSlideshowPictures(dir.path());
        // The tests index pictures[0] to pictures[2], so the set must hold exactly three.
        ASSERT_EQ(pictures.size(), 3);
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QStringList pictures;
};

/// The show of @p paths made in this process: each placed automatically, mixed, then dithered.
std::vector<QImage> expectedShow(const QStringList &paths, int hold, int fade, Dithering dithering)
{
    std::vector<QImage> placed;
    for (const QString &picture : paths) {
        // Each picture is placed as --place auto would place it on a 256 x 64 frame, and captured
        // without dithering. Dithering is then done once on the mixed frames, never before the
        // mix.
        const AutoPlacedPicture automatic = autoPlacePicture(picture, QSize(256, 64));
        placed.push_back(
            FrameCapture::capture(automatic.picture, automatic.placement, QSize(256, 64), Dithering::None)
                .frame());
    }
    // The frame counts in these tests fit pictures × (hold + fade): 3 × (4 + 3) = 21 below, and 2
    // × (1 + 1) = 4 in the placement test.
    std::vector<QImage> frames = Slideshow(placed, hold, fade).frames();
    for (QImage &frame : frames)
        applyDithering(frame, dithering);
    return frames;
}

} // namespace

// Options before --slideshow, such as --dither, still apply to the show's frames.
TEST_F(MakeSlideshow, MakesTheFramesOfTheShowAsAMovie)
{
    const QString out = path("show.kbm");
    const CliRun run = runCli(
        QStringList{"make", "-o", out, "--dither", "ordered", "--slideshow", "--hold", "4", "--fade", "3"} +
        pictures);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(out));
    // A file whose only source is the show is marked as a movie.
    EXPECT_EQ(document.typ(), 1);
    const std::vector<QImage> expected = expectedShow(pictures, 4, 3, Dithering::Ordered);
    // 3 pictures × (hold 4 + fade 3) = 21 frames.
    ASSERT_EQ(expected.size(), 21u);
    ASSERT_EQ(document.frames().count(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(document.frames().at(i), expected[size_t(i)]) << "frame " << i;
}

TEST_F(MakeSlideshow, IsOneSourceInTheOrderOfTheSources)
{
    // A picture before the show keeps the file a still; the default pace is hold 6, fade 4.
    const QString out = path("mixed.kbm");
    const CliRun run = runCli({"make", "-o", out, pictures[2], "--slideshow", pictures[0], pictures[1]});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(out));
    EXPECT_EQ(document.typ(), 0);
    const std::vector<QImage> show = expectedShow({pictures[0], pictures[1]}, Slideshow::DefaultHold,
                                                  Slideshow::DefaultFade, Dithering::None);
    // The still picture gives frame 0, and the show's frames follow it in order.
    ASSERT_EQ(document.frames().count(), 1 + int(show.size()));
    for (size_t i = 0; i < show.size(); ++i)
        EXPECT_EQ(document.frames().at(int(i) + 1), show[i]) << "frame " << i + 1;
}

TEST_F(MakeSlideshow, APlaceAfterTheSlideshowPlacesItsPictures)
{
    // The same rectangle that the "after" case passes to --place.
    const QRect given(-6, 4, 120, 50);
    // Loads the picture at the placement's size and draws it at that rectangle on the 256 x 64
    // frame, undithered, as an explicit --place would.
    const auto placedAt = [](const QString &picture, QRect placement) {
        return FrameCapture::capture(loadPictureFile(picture, placement.size()), placement, QSize(256, 64),
                                     Dithering::None)
            .frame();
    };
    const QStringList show = {pictures[0], pictures[2]};
    const struct {
        const char *name;
        QStringList args;
        bool placed;
    } cases[] = {
        {"after", QStringList{"--slideshow", "--place", "-6,4,120,50", "--hold", "1", "--fade", "1"} + show,
         true},
        {"before", QStringList{"--place", "-6,4,120,50", "--slideshow", "--hold", "1", "--fade", "1"} + show,
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QString::fromLatin1(c.name) + ".kbm");
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        KbmFile document;
        ASSERT_TRUE(document.load(out));
        std::vector<QImage> expected;
        if (c.placed) {
            expected = Slideshow({placedAt(show[0], given), placedAt(show[1], given)}, 1, 1).frames();
            // Dithering none keeps this path built the same way as expectedShow, so both cases
            // compare alike.
            for (QImage &frame : expected)
                applyDithering(frame, Dithering::None);
        } else {
            expected = expectedShow(show, 1, 1, Dithering::None);
        }
        // 2 pictures × (hold 1 + fade 1) = 4 frames.
        ASSERT_EQ(document.frames().count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(document.frames().at(i), expected[size_t(i)]) << "frame " << i;
    }
}

TEST_F(MakeSlideshow, RefusesWhatAShowCannotTake)
{
    // A tiny two-frame movie, made only so a show can be seen refusing it.
    MovieOptions options;
    options.codec = MovieCodec::RawBgr24;
    options.frames = 2;
    options.width = 16;
    options.height = 16;
    const QString movie = TestMovies::makeMovie(dir.path(), QStringLiteral("clip.avi"), options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    const QString &a = pictures[0];
    const QString &b = pictures[1];
    const struct {
        const char *name;
        QStringList args;
        int exitCode;
        const char *says;
    } cases[] = {
        {"hold before a show", {"--hold", "4", "--slideshow", a, b}, 2, "--hold"},
        {"fade before a show", {"--fade", "2", a, "--slideshow", b}, 2, "--fade"},
        {"hold of no frames", {"--slideshow", "--hold", "0", a, b}, 2, "--hold"},
        {"fade below none", {"--slideshow", "--fade", "-1", a, b}, 2, "--fade"},
        {"a movie in a show", {"--slideshow", a, movie, b}, 2, "clip.avi"},
        {"a show without pictures", {a, "--slideshow"}, 2, "--slideshow"},
        {"too many frames",
         {a, "--slideshow", "--hold", "10", "--fade", "4", a, b, a},
         1,
         "Too many frames!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = path(QString::fromLatin1(c.name) + ".kbm");
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << run.err.toStdString();
        // No refused case may write its output.
        EXPECT_FALSE(QFile::exists(out));
    }
}
