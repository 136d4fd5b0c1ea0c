// The frames a step or a spread takes from a movie range, the interval that plays them at the
// clip's speed, and what decoding the frames taken costs.

#include "movie/framechoice.h"
#include "movie/videostream.h"
#include "support/testmovies.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace vistrel::test {
namespace {

struct ChoiceCase {
    const char *name;
    FrameChoice choice;
    int first, last;
    QList<int> frames;
};

TEST(FrameChoice, TakesExactlyTheFramesItNames)
{
    const ChoiceCase cases[] = {
        {"every frame", FrameChoice(), 3, 7, {3, 4, 5, 6, 7}},
        {"every frame, one", FrameChoice(), 9, 9, {9}},
        {"every 3rd, out on a step", FrameChoice::everyNth(3), 10, 19, {10, 13, 16, 19}},
        {"every 3rd, out between steps", FrameChoice::everyNth(3), 10, 21, {10, 13, 16, 19}},
        {"every 1st is every frame", FrameChoice::everyNth(1), 0, 3, {0, 1, 2, 3}},
        {"a step past the range", FrameChoice::everyNth(50), 5, 20, {5}},
        // round(10 + k * 10 / 3): 10, 13.33, 16.67, 20
        {"spread over 4", FrameChoice::spread(4), 10, 20, {10, 13, 17, 20}},
        // round(k * 9 / 6): 0, 1.5, 3, 4.5, 6, 7.5, 9 (halves up)
        {"spread, halves up", FrameChoice::spread(7), 0, 9, {0, 2, 3, 5, 6, 8, 9}},
        {"spread over the range's own length", FrameChoice::spread(5), 2, 6, {2, 3, 4, 5, 6}},
        {"spread over more frames than the range", FrameChoice::spread(5), 0, 2, {0, 1, 1, 2, 2}},
        {"spread over 2: first and last", FrameChoice::spread(2), 4, 400, {4, 400}},
        {"spread over 1: the first", FrameChoice::spread(1), 4, 400, {4}},
        {"spread over one frame", FrameChoice::spread(3), 8, 8, {8, 8, 8}},
        {"spread of 0 counts as 1", FrameChoice::spread(0), 4, 9, {4}},
    };
    for (const ChoiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.choice.frames(c.first, c.last), c.frames);
        EXPECT_EQ(c.choice.count(c.first, c.last), c.frames.size());
    }
    // A spread over 42 frames of a long range ends on its last frame without drifting.
    const QList<int> long42 = FrameChoice::spread(42).frames(0, 1'000'000);
    ASSERT_EQ(long42.size(), 42);
    EXPECT_EQ(long42.front(), 0);
    EXPECT_EQ(long42.back(), 1'000'000);
    EXPECT_EQ(long42[21], 512'195); // 21 * 1000000 / 41 = 512195.12
}

TEST(FrameChoice, ProposesTheIntervalThatPlaysTheClipAtItsSpeed)
{
    struct IntervalCase {
        const char *name;
        FrameChoice choice;
        int frameTime, first, last, interval;
    } const cases[] = {
        {"every frame of 25 fps", FrameChoice(), 40, 0, 99, 40},
        {"every frame of 30 fps: at least 40", FrameChoice(), 33, 0, 99, 40},
        {"every 3rd of 25 fps", FrameChoice::everyNth(3), 40, 0, 99, 120},
        {"every 2nd of 30 fps", FrameChoice::everyNth(2), 33, 0, 99, 66},
        // 150 frames over 42: an average step of 149 / 41 = 3.634, 33 * 3.634 = 119.9
        {"spread of 30 fps", FrameChoice::spread(42), 33, 0, 149, 120},
        {"spread over more frames than the range", FrameChoice::spread(42), 40, 0, 9, 40},
        {"spread over one frame", FrameChoice::spread(1), 40, 0, 99, 40},
        {"a long step: at most 65535", FrameChoice::everyNth(5000), 40, 0, 10000, 65535},
        {"no frame time known", FrameChoice::everyNth(4), 0, 0, 99, 40},
    };
    for (const IntervalCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.choice.interval(c.frameTime, c.first, c.last), c.interval);
    }
}

/**
 * Taking frames decodes what they need only: on to the next frame taken when it lies in the
 * group being decoded, from its group's keyframe when it lies in a later group. The packets
 * that costs are counted here from the keyframe layout (a keyframe every 12 frames).
 */
TEST(FrameChoice, DecodingTheFramesTakenSeeksToLaterGroupsAndDecodesThroughOthers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MovieOptions options;
    options.codec = MovieCodec::Mpeg4;
    options.frames = 60;
    constexpr int KeyframeInterval = 12;
    const QString path = TestMovies::makeMovie(dir.path(), QStringLiteral("groups.avi"), options);
    ASSERT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();

    struct DecodeCase {
        const char *name;
        FrameChoice choice;
        int first, last;
    } const cases[] = {
        {"every frame", FrameChoice(), 0, 59},
        {"every 5th", FrameChoice::everyNth(5), 0, 59},
        {"every 24th", FrameChoice::everyNth(24), 0, 59},
        {"spread over 4", FrameChoice::spread(4), 3, 57},
        {"spread over more frames than the range", FrameChoice::spread(6), 20, 22},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        VideoStream stream(path);
        ASSERT_EQ(stream.frameCount(), options.frames);
        qint64 expected = 0;
        int previous = -1;
        for (const int frame : c.choice.frames(c.first, c.last)) {
            const int keyframe = frame / KeyframeInterval * KeyframeInterval;
            if (frame != previous)
                expected += previous >= 0 && keyframe <= previous + 1 && frame > previous
                                ? frame - previous
                                : frame - keyframe + 1;
            EXPECT_EQ(TestMovies::frameIndexOf(stream.frame(frame)), frame);
            previous = frame;
        }
        EXPECT_EQ(stream.packetsDecoded(), expected);
    }
}

} // namespace
} // namespace vistrel::test
