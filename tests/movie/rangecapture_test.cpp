// Capturing a movie range on two threads: the frames are those the same capture makes one after
// another on one thread, byte for byte, whatever the codec, orientation, adjustment and dithering;
// frames that cannot be decoded are said and left out; a stop ends the decoding at once; a
// placement that cannot be captured fails the whole range.

#include "imaging/framecapture.h"
#include "movie/moviereader.h"
#include "movie/rangecapture.h"
#include "support/testmovies.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vistrel::test {
namespace {

using std::chrono::milliseconds;

const QSize KbmFrame(256, 64);

/// Frames chosen out of order, a frame taken twice in a row and a jump back.
const QList<int> Chosen = {0, 3, 3, 7, 2, 11, 11, 11, 5};

/// A decoder for RangeCapture reading from @p movie.
RangeCapture::Decoder decoderOf(MovieReader &movie)
{
    return [&movie](int index, QList<MovieError> &errors) {
        DecodedFrame frame = movie.decodedFrame(index);
        errors = movie.errors();
        return frame;
    };
}

/// What a capture over @p placement makes of the frames.
RangeCapture::Settings settingsFor(QRect placement, const PictureAdjustment &adjustment = {},
                                   Dithering dithering = Dithering::None, bool keepPictures = false)
{
    RangeCapture::Settings settings;
    settings.placement = placement;
    settings.frameSize = KbmFrame;
    settings.adjustment = adjustment;
    settings.dithering = dithering;
    settings.keepPictures = keepPictures;
    return settings;
}

/// Takes every frame of @p capture; the frames taken.
std::vector<RangeCapture::Frame> takeAll(RangeCapture &capture)
{
    std::vector<RangeCapture::Frame> frames;
    while (!capture.atEnd())
        if (std::optional<RangeCapture::Frame> frame = capture.takeFrame(milliseconds(1000)))
            frames.push_back(std::move(*frame));
    return frames;
}

/// The frames of @p chosen captured one after another on this thread, adjusted and dithered together.
std::vector<QImage> capturedInTurn(MovieReader &movie, const QList<int> &chosen, QRect placement,
                                   const PictureAdjustment &adjustment, Dithering dithering)
{
    std::vector<QImage> cuts;
    for (const int index : chosen)
        cuts.push_back(
            FrameCapture::capture(movie.frame(index), placement, KbmFrame, Dithering::None).frame());
    EXPECT_TRUE(FrameCapture::finishRange(cuts, placement, adjustment, dithering));
    return cuts;
}

class RangeCaptureTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        MovieOptions options;
        options.frames = 16;
        options.width = 96;
        options.height = 64;
        options.codec = MovieCodec::H264;
        reordered = TestMovies::makeMovie(dir->path(), QStringLiteral("reordered.mp4"), options);
        // Turned by an orientation message in its first picture, which the decoding thread notes.
        options.filter = QStringLiteral("transpose=cclock_flip");
        options.outputArguments = {
            QStringLiteral("-bsf:v"),
            QStringLiteral("h264_metadata=display_orientation=insert:rotate=90:flip=horizontal")};
        turned = TestMovies::makeMovie(dir->path(), QStringLiteral("turned.mp4"), options);
        options.filter.clear();
        options.outputArguments.clear();
        options.codec = MovieCodec::WebpAnimated;
        animated = TestMovies::makeMovie(dir->path(), QStringLiteral("animated.webp"), options);
    }
    static void TearDownTestSuite() { dir.reset(); }

    static std::unique_ptr<QTemporaryDir> dir;
    static QString reordered;
    static QString turned;
    static QString animated;
};

std::unique_ptr<QTemporaryDir> RangeCaptureTest::dir;
QString RangeCaptureTest::reordered;
QString RangeCaptureTest::turned;
QString RangeCaptureTest::animated;

TEST_F(RangeCaptureTest, FramesAreThoseOfACaptureInTurnByteForByte)
{
    PictureAdjustment adjusted;
    adjusted.brightness = 20;
    adjusted.contrast = 30;
    adjusted.saturation = -40;
    adjusted.gamma = 1.4;
    PictureAdjustment levels;
    levels.autoLevels = true;
    levels.contrast = -20;
    struct Case {
        const char *name;
        const QString *movie;
        PictureAdjustment adjustment;
        Dithering dithering;
        QRect placement;
    };
    const Case cases[] = {
        {"reordered, neutral, none", &reordered, {}, Dithering::None, QRect(0, 0, 256, 64)},
        {"reordered, adjusted, ordered", &reordered, adjusted, Dithering::Ordered,
         QRect(-40, -100, 384, 256)},
        {"reordered, auto levels, diffusion", &reordered, levels, Dithering::Diffusion,
         QRect(30, 4, 120, 50)},
        {"turned, adjusted, diffusion", &turned, adjusted, Dithering::Diffusion, QRect(0, -96, 256, 256)},
        {"animated, auto levels, ordered", &animated, levels, Dithering::Ordered, QRect(0, 0, 256, 64)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.movie->isEmpty()) << TestMovies::lastMovieError().toStdString();
        MovieReader oneThread;
        ASSERT_TRUE(oneThread.open(*c.movie));
        const std::vector<QImage> expected =
            capturedInTurn(oneThread, Chosen, c.placement, c.adjustment, c.dithering);

        MovieReader movie;
        ASSERT_TRUE(movie.open(*c.movie));
        RangeCapture capture(decoderOf(movie), Chosen,
                             settingsFor(c.placement, c.adjustment, c.dithering, true));
        const std::vector<RangeCapture::Frame> taken = takeAll(capture);
        ASSERT_EQ(taken.size(), size_t(Chosen.size()));
        for (qsizetype i = 0; i < Chosen.size(); ++i) {
            EXPECT_EQ(taken[size_t(i)].index, Chosen[i]);
            EXPECT_TRUE(taken[size_t(i)].decoded);
            EXPECT_EQ(taken[size_t(i)].repeated, i > 0 && Chosen[i] == Chosen[i - 1]);
            EXPECT_TRUE(taken[size_t(i)].errors.isEmpty());
        }
        const std::vector<QImage> frames = capture.finishedFrames();
        EXPECT_FALSE(capture.failed());
        ASSERT_EQ(frames.size(), expected.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].format(), QImage::Format_RGB32);
            EXPECT_TRUE(frames[i] == expected[i]) << "frame " << i << " of the range";
        }
    }
}

TEST_F(RangeCaptureTest, OnlyTheNewestFrameOutCarriesItsPicture)
{
    ASSERT_FALSE(turned.isEmpty()) << TestMovies::lastMovieError().toStdString();
    MovieReader oneThread;
    ASSERT_TRUE(oneThread.open(turned));
    MovieReader movie;
    ASSERT_TRUE(movie.open(turned));
    RangeCapture capture(decoderOf(movie), {1, 4, 6},
                         settingsFor(QRect(0, 0, 256, 64), {}, Dithering::None, true));
    // Everything is captured before anything is taken.
    EXPECT_EQ(capture.finishedFrames().size(), 3u);
    const std::vector<RangeCapture::Frame> taken = takeAll(capture);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_TRUE(taken[0].picture.isNull());
    EXPECT_TRUE(taken[1].picture.isNull());
    // Upright, at the movie's shown size, as a frame read on its own: the orientation message of the
    // first picture holds though that picture is decoded only on the way.
    EXPECT_EQ(taken[2].picture.size(), QSize(96, 64));
    EXPECT_EQ(TestMovies::frameIndexOf(taken[2].picture), 6);
    EXPECT_TRUE(taken[2].picture == oneThread.frame(6));
}

TEST_F(RangeCaptureTest, AFrameThatCannotBeDecodedIsSaidOnceAndLeftOut)
{
    ASSERT_FALSE(reordered.isEmpty()) << TestMovies::lastMovieError().toStdString();
    MovieReader movie;
    ASSERT_TRUE(movie.open(reordered));
    // Frame 3 and a frame past the end cannot be had; the reader says so.
    const auto decode = [&movie](int index, QList<MovieError> &errors) {
        DecodedFrame frame = index == 3 ? DecodedFrame() : movie.decodedFrame(index);
        errors = index == 3 ? QList<MovieError>{MovieError(QStringLiteral("Could not get desired frame!"))}
                            : movie.errors();
        return frame;
    };
    RangeCapture capture(decode, {2, 3, 3, 40, 4}, settingsFor(QRect(0, 0, 256, 64)));
    const std::vector<RangeCapture::Frame> taken = takeAll(capture);
    ASSERT_EQ(taken.size(), 5u);
    EXPECT_TRUE(taken[0].decoded);
    EXPECT_FALSE(taken[1].decoded);
    EXPECT_FALSE(taken[1].repeated);
    EXPECT_EQ(taken[1].errors.size(), 1);
    // The repeat of an undecodable frame is undecodable too, and decoded no second time.
    EXPECT_FALSE(taken[2].decoded);
    EXPECT_TRUE(taken[2].repeated);
    EXPECT_TRUE(taken[2].errors.isEmpty());
    // Past the end: the last frame, after the reader's "out of range" error.
    EXPECT_TRUE(taken[3].decoded);
    ASSERT_EQ(taken[3].errors.size(), 1);
    EXPECT_TRUE(taken[3].errors[0].message().contains(QLatin1String("index is out of range")));
    EXPECT_TRUE(taken[4].decoded);

    const std::vector<QImage> frames = capture.finishedFrames();
    EXPECT_FALSE(capture.failed());
    ASSERT_EQ(frames.size(), 3u);
    const QList<int> kept = {2, 15, 4};
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(TestMovies::frameIndexOf(frames[i]), kept[qsizetype(i)]) << i;
}

TEST_F(RangeCaptureTest, AStopEndsTheDecodingAfterTheFramesUnderWay)
{
    ASSERT_FALSE(reordered.isEmpty()) << TestMovies::lastMovieError().toStdString();
    MovieReader movie;
    ASSERT_TRUE(movie.open(reordered));
    std::mutex held;
    std::condition_variable changed;
    int decodes = 0;
    bool release = false;
    // The second decode waits, once begun, until the test lets it go.
    const auto decode = [&](int index, QList<MovieError> &errors) {
        {
            std::unique_lock lock(held);
            ++decodes;
            changed.notify_all();
            if (decodes == 2)
                changed.wait(lock, [&] { return release; });
        }
        DecodedFrame frame = movie.decodedFrame(index);
        errors = movie.errors();
        return frame;
    };
    QList<int> chosen;
    for (int i = 0; i < 16; ++i)
        chosen << i;
    {
        RangeCapture capture(decode, chosen, settingsFor(QRect(0, 0, 256, 64)));
        std::optional<RangeCapture::Frame> first;
        while (!first)
            first = capture.takeFrame(milliseconds(1000));
        EXPECT_EQ(first->index, 0);
        {
            std::unique_lock lock(held);
            changed.wait(lock, [&] { return decodes == 2; });
        }
        capture.cancel();
        EXPECT_TRUE(capture.atEnd());
        EXPECT_FALSE(capture.takeFrame(milliseconds(0)));
        {
            const std::lock_guard lock(held);
            release = true;
        }
        changed.notify_all();
    }
    // The decode under way when the stop came ends; no other starts.
    EXPECT_EQ(decodes, 2);
}

TEST_F(RangeCaptureTest, APlacementThatCannotBeCapturedFailsTheRange)
{
    ASSERT_FALSE(reordered.isEmpty()) << TestMovies::lastMovieError().toStdString();
    MovieReader movie;
    ASSERT_TRUE(movie.open(reordered));
    RangeCapture capture(decoderOf(movie), {0, 1, 2}, settingsFor(QRect(0, 0, 1 << 20, 1 << 20)));
    takeAll(capture);
    EXPECT_TRUE(capture.atEnd());
    EXPECT_TRUE(capture.finishedFrames().empty());
    EXPECT_TRUE(capture.failed());
}

} // namespace
} // namespace vistrel::test
