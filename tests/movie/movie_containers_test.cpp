// Movies in every container the reader opens: exact frames in any order, open
// groups of pictures, variable frame rates, files that start inside a group,
// damaged frames, and opening from the container's index.

#include "imaging/picturefile.h"
#include "movie/moviereader.h"
#include "movie/videostream.h"
#include "support/movieerrortexts.h"
#include "support/recordingmessages.h"
#include "support/testmovies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using vistrel::MovieReader;
using vistrel::VideoStream;
using vistrel::test::MovieCodec;
using vistrel::test::MovieOptions;
using vistrel::test::RecordingMessages;
using vistrel::test::TestMovies;

namespace {

using vistrel::test::errorTexts;
using vistrel::test::NoFrame;
const QString OpeningMovie = QStringLiteral("Opening movie...");

/// Movies shared by the tests of this file, made once.
class MovieTest : public testing::Test {
protected:
    // Gtest runs this once at the start of each suite built on this fixture, so every suite gets a
    // new folder; the movies that movie() keeps last for that suite only and are deleted by
    // TearDownTestSuite.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
    }
    static void TearDownTestSuite() { dir.reset(); }

    // Returns the movie with this file name, making it on first use; an existing file is returned
    // without looking at the options, so a name must always come with the same options.
    static QString movie(const QString &name, const MovieOptions &options)
    {
        const QString path = dir->filePath(name);
        if (QFile::exists(path))
            return path;
        // On failure makeMovie returns an empty path. EXPECT rather than ASSERT is used because
        // gtest's ASSERT can only return from a void function; callers ASSERT on the empty path
        // themselves.
        const QString made = TestMovies::makeMovie(dir->path(), name, options);
        EXPECT_FALSE(made.isEmpty()) << TestMovies::lastMovieError().toStdString();
        return made;
    }

    static std::unique_ptr<QTemporaryDir> dir;
    // Collects the messages shown to the user; the tests expect it to stay empty, because a good
    // file must open and decode without any message.
    RecordingMessages messages;
};

std::unique_ptr<QTemporaryDir> MovieTest::dir;

/// How a container gives its frame table.
enum class Table { Index, Scan, Picture };

// name becomes the suffix of the test's name, file the movie's name in the suite folder, frames
// its length, table how its frame table is expected to be built.
struct ContainerCase {
    const char *name;
    const char *file;
    MovieCodec codec;
    int frames;
    Table table;
};

class ContainerTest : public MovieTest, public testing::WithParamInterface<ContainerCase> {
protected:
    // Both TEST_P bodies call this for the same parameter; the cache by file name in movie() means
    // the movie is encoded only once.
    QString make()
    {
        const ContainerCase &c = GetParam();
        MovieOptions options;
        options.codec = c.codec;
        options.frames = c.frames;
        return movie(QLatin1String(c.file), options);
    }
};

TEST_P(ContainerTest, EveryFrameInAnyOrderIsTheRightOne)
{
    const ContainerCase &c = GetParam();
    const QString path = make();
    ASSERT_FALSE(path.isEmpty());
    MovieReader avi;
    ASSERT_TRUE(avi.open(path)) << errorTexts(avi).join(" | ").toStdString();
    ASSERT_EQ(avi.frameCount(), c.frames);
    EXPECT_EQ(avi.frameSize(), QSize(MovieOptions().width, MovieOptions().height));

    // The order is every frame forward, then every third frame backward from the last, then 60
    // random picks. With 80 frames the backward pass is 79, 76, …, 1, which is 27 requests, each a
    // backward jump.
    std::vector<int> order;
    for (int i = 0; i < c.frames; ++i)
        order.push_back(i);
    for (int i = c.frames - 1; i >= 0; i -= 3)
        order.push_back(i);
    // The fixed seed gives the same random picks on every run, so a failure can be repeated.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> pick(0, c.frames - 1);
    for (int n = 0; n < 60; ++n)
        order.push_back(pick(random));
    for (const int index : order) {
        const QImage image = avi.frame(index);
        // ASSERT stops at the first wrong frame, and the index is printed with it, so the output
        // does not fill with failures that follow from it.
        ASSERT_EQ(image.format(), QImage::Format_RGB32) << index;
        ASSERT_EQ(TestMovies::frameIndexOf(image), index);
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(" | ").toStdString();
}

TEST_P(ContainerTest, AnIndexedFileOpensWithoutReadingPacketsAnyOtherShowsProgress)
{
    const ContainerCase &c = GetParam();
    const QString path = make();
    ASSERT_FALSE(path.isEmpty());
    std::vector<std::pair<int, int>> steps;
    MovieReader avi;
    // Records every progress step that open() reports, and checks its text on the way.
    avi.onProgress = [&](int position, int max, const QString &text) {
        EXPECT_EQ(text, OpeningMovie);
        steps.emplace_back(position, max);
    };
    ASSERT_TRUE(avi.open(path));
    // Positions never pass their maximum and never go back.
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_LE(steps[i].first, steps[i].second);
        if (i > 0) {
            EXPECT_GE(steps[i].first, steps[i - 1].first);
        }
    }
    // Animated WebP is expected to open without any progress steps, and no VideoStream is asked
    // about it.
    if (c.table == Table::Picture) {
        EXPECT_TRUE(steps.empty());
        return;
    }
    // A new VideoStream of the same file tells whether its frame table came from the container's
    // index and how many packets were scanned for it; the reader's progress steps are checked
    // against these counts.
    const VideoStream stream(path);
    EXPECT_EQ(stream.fromIndex(), c.table == Table::Index);
    if (c.table == Table::Index) {
        EXPECT_EQ(stream.packetsScanned(), 0);
        EXPECT_TRUE(steps.empty());
    } else {
        // Scanning reads at least one packet per frame. The expected number of steps is an integer
        // division: 200 packets scanned gives 200 / 64 = 3 steps.
        EXPECT_GE(stream.packetsScanned(), c.frames);
        // One step for every 64 packets read.
        EXPECT_EQ(int(steps.size()), int(stream.packetsScanned() / 64));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, ContainerTest,
    testing::Values(ContainerCase{"avi_mjpeg", "mjpeg.avi", MovieCodec::Mjpeg, 80, Table::Index},
                    ContainerCase{"avi_h264", "h264.avi", MovieCodec::H264, 130, Table::Scan},
                    ContainerCase{"avi_open_gop", "open.avi", MovieCodec::H264OpenGop, 130, Table::Scan},
                    ContainerCase{"h264_elementary", "open.h264", MovieCodec::H264OpenGop, 130, Table::Scan},
                    ContainerCase{"mp4_h264", "h264.mp4", MovieCodec::H264, 130, Table::Index},
                    ContainerCase{"mp4_open_gop", "open.mp4", MovieCodec::H264OpenGop, 130, Table::Index},
                    ContainerCase{"mov_mpeg4_bframes", "mpeg4.mov", MovieCodec::Mpeg4BFrames, 130,
                                  Table::Index},
                    ContainerCase{"mov_mjpeg", "mjpeg.mov", MovieCodec::Mjpeg, 70, Table::Index},
                    ContainerCase{"mkv_h264", "h264.mkv", MovieCodec::H264, 130, Table::Scan},
                    ContainerCase{"mkv_open_gop", "open.mkv", MovieCodec::H264OpenGop, 130, Table::Scan},
                    ContainerCase{"webm_vp9", "vp9.webm", MovieCodec::Vp9, 90, Table::Scan},
                    ContainerCase{"ts_open_gop", "open.ts", MovieCodec::H264OpenGop, 130, Table::Scan},
                    ContainerCase{"ts_mpeg2", "mpeg2.ts", MovieCodec::Mpeg2, 100, Table::Scan},
                    ContainerCase{"mpg_mpeg2", "mpeg2.mpg", MovieCodec::Mpeg2, 100, Table::Scan},
                    ContainerCase{"gif", "anim.gif", MovieCodec::Gif, 70, Table::Scan},
                    ContainerCase{"webp", "anim.webp", MovieCodec::WebpAnimated, 40, Table::Picture}),
    [](const testing::TestParamInfo<ContainerCase> &info) { return info.param.name; });

/// Open groups of 30 pictures: the B-frames shown just before each keyframe
/// are decoded after it and refer to the group before.
class OpenGopTest : public MovieTest, public testing::WithParamInterface<const char *> {};

TEST_P(OpenGopTest, JumpsAroundEveryKeyframeGiveTheRightFrames)
{
    // The movie has 130 frames, with keyframes at 30, 60, 90 and 120. Offsets -3 to -1 are the
    // B-frames shown before a keyframe, 0 is the keyframe itself and 1 is the frame after it.
    constexpr int Group = 30;
    MovieOptions options;
    options.codec = MovieCodec::H264OpenGop;
    options.frames = 4 * Group + 10;
    const QString path = movie(QStringLiteral("jumps.%1").arg(QLatin1String(GetParam())), options);
    ASSERT_FALSE(path.isEmpty());
    MovieReader avi;
    ASSERT_TRUE(avi.open(path));
    ASSERT_EQ(avi.frameCount(), options.frames);
    for (const int group : {3, 1, 4, 2}) {
        for (const int offset : {-1, -3, 0, -2, 1}) {
            // Each request comes from far away so that it starts a new decoding run.
            const int far = group * Group + offset > options.frames / 2 ? 0 : options.frames - 1;
            // The far frame is checked too, so a failure on the target cannot come from a wrong
            // start.
            ASSERT_EQ(TestMovies::frameIndexOf(avi.frame(far)), far);
            const int index = group * Group + offset;
            EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(index)), index) << "group " << group;
        }
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Containers, OpenGopTest, testing::Values("mp4", "mkv", "ts", "mov", "avi", "h264"));

/// Pictures lasting 20 and 60 ms in turn: every picture is one frame.
class VariableRateTest : public MovieTest, public testing::WithParamInterface<const char *> {};

TEST_P(VariableRateTest, EveryPictureIsOneFrameAndTheFrameTimeIsTheAverage)
{
    MovieOptions options;
    options.codec = MovieCodec::H264;
    options.frames = 60;
    options.variableRate = true;
    const QString path = movie(QStringLiteral("vfr.%1").arg(QLatin1String(GetParam())), options);
    ASSERT_FALSE(path.isEmpty());
    MovieReader avi;
    ASSERT_TRUE(avi.open(path));
    ASSERT_EQ(avi.frameCount(), options.frames);
    // The average of 20 and 60 ms; the container's reckoning of the last
    // picture's duration moves the average a little.
    const int average = (20 + 60) / 2;
    EXPECT_GE(avi.frameTime(), average - 2);
    EXPECT_LE(avi.frameTime(), average + 1);
    for (const int index : {0, 1, 2, 59, 30, 31, 7, 8, 9, 10, 45})
        EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(index)), index);
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Containers, VariableRateTest, testing::Values("mp4", "mkv", "ts"));

struct CutCase {
    const char *name;
    MovieCodec codec;
};

/// A transport stream cut inside a group of pictures: the packets before the
/// first keyframe, and the pictures shown before it, are no frames; frame 0
/// is the first picture a player shows.
class CutStartTest : public MovieTest, public testing::WithParamInterface<CutCase> {};

TEST_P(CutStartTest, FramesStartAtTheFirstDecodablePicture)
{
    // The size of a transport stream packet, passed to makeTailCopy together with the fraction of
    // the file to cut.
    constexpr int TransportPacket = 188;
    MovieOptions options;
    options.codec = GetParam().codec;
    options.frames = 150;
    const QString whole = movie(QStringLiteral("whole_%1.ts").arg(QLatin1String(GetParam().name)), options);
    ASSERT_FALSE(whole.isEmpty());
    for (const double fraction : {0.1, 0.35, 0.6}) {
        SCOPED_TRACE(fraction);
        const QString path = TestMovies::makeTailCopy(
            whole, dir->path(), QStringLiteral("cut_%1.ts").arg(QLatin1String(GetParam().name)), fraction,
            TransportPacket);
        ASSERT_FALSE(path.isEmpty());
        MovieReader avi;
        ASSERT_TRUE(avi.open(path)) << errorTexts(avi).join(" | ").toStdString();
        ASSERT_GT(avi.frameCount(), 0);
        // The reader's frame 0 is some later frame of the whole movie, so its index is how many
        // frames the cut lost.
        const int first = TestMovies::frameIndexOf(avi.frame(0));
        ASSERT_GT(first, 0);
        // Every frame from the first decodable one to the end is kept: if first is 40, the cut
        // file has 150 - 40 = 110 frames.
        EXPECT_EQ(avi.frameCount(), options.frames - first);
        // Scattered jumps come first, then a full forward pass that stops at the first wrong
        // frame.
        for (const int index : {avi.frameCount() - 1, 1, avi.frameCount() / 2, 0, 2, 3})
            EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(index)), first + index) << index;
        for (int index = 0; index < avi.frameCount(); ++index)
            ASSERT_EQ(TestMovies::frameIndexOf(avi.frame(index)), first + index) << index;
        // messages persists across the fractions, so this checks that no message has been shown so
        // far.
        EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(" | ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, CutStartTest,
                         testing::Values(CutCase{"h264", MovieCodec::H264},
                                         CutCase{"open_gop", MovieCodec::H264OpenGop},
                                         CutCase{"mpeg2", MovieCodec::Mpeg2}),
                         [](const testing::TestParamInfo<CutCase> &info) { return info.param.name; });

struct DamageCase {
    const char *name;
    MovieCodec codec;
    // MJPEG is all keyframes (interval 1); MPEG-4 has a keyframe every 12 frames.
    int keyframeInterval;
};

/// A damaged frame costs at most the decoding of its group, wherever it lies.
class DamagedFrameTest : public MovieTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFrameTest, CostsAtMostOneKeyframeIntervalAndTheNeighboursStayRight)
{
    const DamageCase &c = GetParam();
    MovieOptions options;
    options.codec = c.codec;
    options.frames = 400;
    const QString whole = movie(QStringLiteral("undamaged_%1.avi").arg(QLatin1String(c.name)), options);
    ASSERT_FALSE(whole.isEmpty());
    // 37 lies early in its group, and 390 in the last group of the 400 frames (keys at 384 and
    // 396).
    for (const int damaged : {37, 390}) {
        SCOPED_TRACE(damaged);
        const QString path = TestMovies::makeDamagedAviCopy(
            whole, dir->path(), QStringLiteral("damaged_%1_%2.avi").arg(QLatin1String(c.name)).arg(damaged),
            damaged);
        ASSERT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        VideoStream stream(path);
        ASSERT_EQ(stream.frameCount(), options.frames);
        // A jump to the damaged frame from far away.
        EXPECT_EQ(TestMovies::frameIndexOf(stream.frame(damaged > 200 ? 0 : options.frames - 1)),
                  damaged > 200 ? 0 : options.frames - 1);
        const qint64 before = stream.packetsDecoded();
        const QImage image = stream.frame(damaged);
        // For frame 37 with keyframes every 12 frames, decoding starts at keyframe 36 and costs 2
        // packets, within the limit of 12; MJPEG is allowed 1.
        EXPECT_LE(stream.packetsDecoded() - before, c.keyframeInterval);
        EXPECT_NE(TestMovies::frameIndexOf(image), damaged); // whatever the decoder made of it, not the frame
        // The frames after it up to the next keyframe are built on it; the others are whole.
        const int nextKey = (damaged / c.keyframeInterval + 1) * c.keyframeInterval;
        for (const int index : {nextKey, damaged - 1, nextKey + 1})
            EXPECT_EQ(TestMovies::frameIndexOf(stream.frame(index)), index);
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, DamagedFrameTest,
                         testing::Values(DamageCase{"mjpeg", MovieCodec::Mjpeg, 1},
                                         DamageCase{"mpeg4", MovieCodec::Mpeg4, 12}),
                         [](const testing::TestParamInfo<DamageCase> &info) { return info.param.name; });

// One-frame GIF and WebP files are not accepted as movies. The refusal is reported through the
// reader's error text alone and shows no message.
TEST_F(MovieTest, StillPicturesInMovieContainersAreRefused)
{
    for (const auto &[name, codec] :
         {std::pair{"still.gif", MovieCodec::Gif}, std::pair{"still.webp", MovieCodec::WebpAnimated}}) {
        SCOPED_TRACE(name);
        MovieOptions options;
        options.codec = codec;
        options.frames = 1;
        const QString path = movie(QLatin1String(name), options);
        ASSERT_FALSE(path.isEmpty());
        MovieReader avi;
        EXPECT_FALSE(avi.open(path));
        EXPECT_FALSE(avi.isOpen());
        EXPECT_EQ(errorTexts(avi), QStringList{QStringLiteral("Could not load avi (unsupported format).")});
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(MovieTest, TransparencyOfAnimationsIsComposedOverBlackAsInTheirPicture)
{
    for (const char *name : {"half.gif", "half.webp"}) {
        SCOPED_TRACE(name);
        const QString path = TestMovies::makeHalfTransparentAnimation(dir->path(), QLatin1String(name));
        ASSERT_FALSE(path.isEmpty()) << TestMovies::lastMovieError().toStdString();
        MovieReader reader;
        ASSERT_TRUE(reader.open(path));
        ASSERT_EQ(reader.frameCount(), 3);
        // Each of the 3 frames is a 16 x 16 image.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QImage frame = reader.frame(i);
            ASSERT_EQ(frame.size(), QSize(16, 16));
            EXPECT_EQ(frame.format(), QImage::Format_RGB32);
            // White at this alpha over black: c * a / 255, rounded.
            const int level = (255 * TestMovies::halfTransparentAlpha(QLatin1String(name)) + 127) / 255;
            EXPECT_EQ(frame.pixel(3, 8), qRgb(level, level, level));
            // The opaque red part loses 60 of its red per frame: 255, 195, 135.
            EXPECT_EQ(frame.pixel(12, 8), qRgb(255 - 60 * i, 0, 0));
        }
        // A range of the file agrees with the file added as a picture.
        EXPECT_EQ(reader.frame(0), vistrel::loadPictureFile(path));
    }
}
} // namespace
