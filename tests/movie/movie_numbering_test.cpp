// Frame numbering of awkward movies against FFmpeg's own decode: edit lists,
// fragments that overlap or are only partly indexed, files cut off, times
// that start again, and MPEG-2 pictures with repeated fields. Frame i must be
// the i-th picture FFmpeg puts out, whichever way it is reached.

#include "movie/videostream.h"
#include "support/moviepatches.h"
#include "support/testmovies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

using vistrel::VideoStream;
using vistrel::test::Edit;
using vistrel::test::FfmpegView;
using vistrel::test::MovieCodec;
using vistrel::test::MovieOptions;
using vistrel::test::MoviePatches;
using vistrel::test::TestMovies;

namespace {

constexpr int NumberingWidth = 64;
constexpr int NumberingHeight = 48;

/// The plain movies the awkward ones are made from, each made once.
class NumberingTest : public testing::Test {
public:
    // One temporary directory serves the whole suite, so a movie that base makes under a given
    // name stays on disk for every later case. For example, "fragments.mp4" is made for
    // overlapping_fragments and is reused by fragmented_cut.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
    }
    // Resetting the pointer deletes the QTemporaryDir, which removes the directory together with
    // every movie made in it.
    static void TearDownTestSuite() { dir.reset(); }

    // Valid only between SetUpTestSuite and TearDownTestSuite, because dir is null outside that
    // span.
    static QString path(const QString &name) { return dir->filePath(name); }

    // The name alone is the cache key: codec, frames, rate and extra are not compared against an
    // existing file. Every call that uses a given name must therefore pass the same options, or it
    // gets the first movie made under that name.
    static QString base(const QString &name, MovieCodec codec, int frames, const QString &rate,
                        const QStringList &extra = {})
    {
        if (QFile::exists(path(name)))
            return path(name);
        MovieOptions options;
        options.codec = codec;
        options.frames = frames;
        options.rate = rate;
        options.outputArguments = extra;
        const QString made = TestMovies::makeMovie(dir->path(), name, options);
        // EXPECT rather than ASSERT lets an empty path reach the caller, whose
        // ASSERT_FALSE(file.isEmpty()) then stops the case with the error text.
        EXPECT_FALSE(made.isEmpty()) << TestMovies::lastMovieError().toStdString();
        return made;
    }

protected:
    static std::unique_ptr<QTemporaryDir> dir;
};

std::unique_ptr<QTemporaryDir> NumberingTest::dir;

/// Groups of 24 pictures, each its own fragment.
const QStringList FragmentOptions{"-x264-params", "keyint=24:min-keyint=24:scenecut=0", "-movflags",
                                  "frag_keyframe+empty_moov+default_base_moof"};

// The source is named by the codec's integer value, so H264 and H264OpenGop each get their own
// 72-picture, 24 fps source of 3 seconds. Each Edit is read as a duration and a start in
// milliseconds, where -1 marks an empty edit. For example, {750, 0} keeps 18 pictures.
QString editedMovie(const QString &name, const std::vector<Edit> &edits, MovieCodec codec = MovieCodec::H264)
{
    const QString source =
        NumberingTest::base(QStringLiteral("edit_source_%1.mp4").arg(int(codec)), codec, 72, "24");
    return MoviePatches::withEditList(source, NumberingTest::path(name), edits);
}

QString truncated(const QString &source, const QString &name, double fraction)
{
    // An empty source, meaning the base movie could not be made, passes through as an empty path
    // so that the test's isEmpty check reports it.
    return source.isEmpty() ? QString()
                            : TestMovies::makeTruncatedCopy(source, NumberingTest::path(""), name, fraction);
}

/// Packet or frame values ffprobe printed one a line, as numbers (flags as text).
QStringList probedValues(const QString &path, const QString &entries)
{
    // csv=p=0 drops the section name, so each line holds only the requested fields separated by
    // commas. Empty lines are skipped.
    return FfmpegView::probe(
               path, {"-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of", "csv=p=0"})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

/// Some time in @p values is below one before it, at a keyframe when @p atKeyframe (values "time,flags").
bool timesGoBack(const QStringList &values, bool atKeyframe)
{
    // Each time is compared with the highest time seen so far, not only with the one just before.
    // For example, times 0, 1000, 500 with "K_" on 500 return true. Lines whose first field is not
    // a number, such as "N/A", are skipped.
    qint64 highest = std::numeric_limits<qint64>::min();
    for (const QString &value : values) {
        const QStringList fields = value.split(QLatin1Char(','));
        bool ok = false;
        const qint64 time = fields.value(0).toLongLong(&ok);
        if (!ok)
            continue;
        // When atKeyframe is set, only a drop that lands on a keyframe counts. The highest time is
        // still raised by packets that are not keyframes.
        if (time < highest && (!atKeyframe || fields.value(1).startsWith(QLatin1Char('K'))))
            return true;
        highest = std::max(highest, time);
    }
    return false;
}

/// The file lists more packets than ffprobe can read from it.
bool listsMoreThanItHolds(const QString &path)
{
    // nb_frames is the count the container declares, while -count_packets makes ffprobe fill
    // nb_read_packets with the packets it actually read. The output line is "declared,read".
    const QStringList counts =
        FfmpegView::probe(path, {"-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                                 "stream=nb_frames,nb_read_packets", "-of", "csv=p=0"})
            .trimmed()
            .split(QLatin1Char(','));
    // Any answer other than exactly two fields gives false. A missing number converts to 0, and 0
    // is never above a count.
    return counts.size() == 2 && counts[0].toInt() > counts[1].toInt();
}

struct NumberingCase {
    const char *name;
    // The same name becomes the test's suffix through the naming lambda of
    // INSTANTIATE_TEST_SUITE_P, so it may hold only letters, digits and underscores.
    friend void PrintTo(const NumberingCase &c, std::ostream *out) { *out << c.name; }
    // Returns the path of the made file, or an empty string when making it failed.
    std::function<QString()> make;
    /// What ffprobe shows of the file: the property it stands for.
    std::function<bool(const QString &path)> hasProperty;
    /// Frames FFmpeg decodes from it (0: whatever it decodes, at least one).
    int frames;
};

class AwkwardMovieTest : public NumberingTest, public testing::WithParamInterface<NumberingCase> {};

TEST_P(AwkwardMovieTest, FrameIIsTheIthPictureFfmpegPutsOutHoweverItIsReached)
{
    const NumberingCase &c = GetParam();
    const QString file = c.make();
    ASSERT_FALSE(file.isEmpty()) << MoviePatches::error().toStdString()
                                 << TestMovies::lastMovieError().toStdString();
    ASSERT_TRUE(c.hasProperty(file)) << "the test file lacks what it stands for";
    // Entry i is the index coded in the i-th picture of FFmpeg's own decode. These entries are the
    // reference that every lookup below is compared against.
    const std::vector<int> expected = FfmpegView::codedFrames(file, NumberingWidth, NumberingHeight);
    ASSERT_FALSE(expected.empty());
    // A planned count of 0 skips this check for files whose decodable length is not fixed in
    // advance.
    if (c.frames > 0) {
        ASSERT_EQ(int(expected.size()), c.frames) << "FFmpeg decodes another number of frames than planned";
    }
    for (const int coded : expected)
        ASSERT_GE(coded, 0) << "FFmpeg itself decodes a damaged picture";

    VideoStream stream(file);
    const int count = int(expected.size());
    // The stream must count exactly the pictures FFmpeg puts out, no more and no fewer.
    ASSERT_EQ(stream.frameCount(), count);
    const auto check = [&](int index) {
        EXPECT_EQ(TestMovies::frameIndexOf(stream.frame(index)), expected[size_t(index)])
            << "frame " << index;
    };
    // First, second, middle, last and random frames, each from far away.
    std::mt19937 random(19);
    std::vector<int> jumps{0, 1, count / 2, count - 1};
    for (int n = 0; n < 6; ++n)
        jumps.push_back(std::uniform_int_distribution<int>(0, count - 1)(random));
    for (const int index : jumps) {
        // Before each check the stream reads the far end: frame 0 for an index above the middle,
        // otherwise the last frame. Each checked frame is therefore reached by a long seek and not
        // by stepping. With 42 frames, index 40 is read after frame 0.
        stream.frame(index > count / 2 ? 0 : count - 1);
        check(index);
    }
    // A straight pass forward, where every frame follows the one just decoded.
    for (int index = 0; index < count; ++index)
        check(index);
    // Backward from the end and across the middle, one frame at a time.
    for (const int from : {count - 1, count / 2 + 3}) {
        // Seven steps backward from each start, stopping at frame 0. This exercises seeking back
        // over a keyframe one frame at a time.
        for (int index = from; index > from - 7 && index >= 0; --index)
            check(index);
    }
    // One past the last frame must yield a null image, not a repeat of the last picture.
    EXPECT_TRUE(stream.frame(count).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AwkwardMovieTest,
    testing::Values(
        // 750 ms, then 1000 ms from the second second on: 18 + 24 pictures.
        NumberingCase{
            "two_edits",
            [] {
                // 750 ms at 24 fps gives 18 pictures, and 1000 ms gives 24, for a total of 42.
                return editedMovie(QStringLiteral("two_edits.mp4"), {{750, 0}, {1000, 1000}});
            },
            [](const QString &path) { return FfmpegView::probeLog(path).contains("edit_count = 2"); }, 42},
        NumberingCase{
            "three_contiguous_edits",
            [] {
                // 500 + 500 + 750 ms make 1750 ms, which at 24 fps gives 42 pictures.
                return editedMovie(QStringLiteral("three_edits.mp4"), {{500, 0}, {500, 500}, {750, 1000}});
            },
            [](const QString &path) { return FfmpegView::probeLog(path).contains("edit_count = 3"); }, 42},
        // The picture starts half a second after the movie.
        NumberingCase{"empty_first_edit",
                      [] {
                          // An empty edit of 500 ms comes first, then 2500 ms of media from 0,
                          // which at 24 fps gives 60 pictures. hasProperty looks for the empty
                          // edit as "time=-1 " in the probe log.
                          return editedMovie(QStringLiteral("empty_edit.mp4"), {{500, -1}, {2500, 0}});
                      },
                      [](const QString &path) {
                          const QString said = FfmpegView::probeLog(path);
                          return said.contains("edit_count = 2") && said.contains("time=-1 ");
                      },
                      60},
        NumberingCase{"empty_first_edit_open_gop",
                      [] {
                          // The same edits on an open-GOP source, which is a separate file because
                          // the source name carries the codec.
                          return editedMovie(QStringLiteral("empty_edit_open.mp4"), {{500, -1}, {2500, 0}},
                                             MovieCodec::H264OpenGop);
                      },
                      [](const QString &path) {
                          const QString said = FfmpegView::probeLog(path);
                          return said.contains("edit_count = 2") && said.contains("time=-1 ");
                      },
                      60},
        NumberingCase{"overlapping_fragments",
                      [] {
                          // 96 pictures in groups of 24 give four fragments. hasProperty requires
                          // a decode time that falls back at a keyframe. The count is left at 0.
                          const QString source = NumberingTest::base(
                              QStringLiteral("fragments.mp4"), MovieCodec::H264, 96, "24", FragmentOptions);
                          return MoviePatches::withFragmentMovedBack(
                              source, NumberingTest::path("overlap.mp4"), 2, 250);
                      },
                      [](const QString &path) {
                          return timesGoBack(probedValues(path, QStringLiteral("packet=dts,flags")), true);
                      },
                      0},
        // Four fragments, a "sidx" that lists only the first, and no "mfra" at the end (as
        // streaming tools write them).
        NumberingCase{
            "fragment_index_of_one_fragment",
            [] {
                // global_sidx writes a fragment index and skip_trailer leaves out the closing
                // index. The patch then shortens the sidx to list only the first fragment, yet all
                // 96 pictures must still decode.
                const QString source = NumberingTest::base(
                    QStringLiteral("indexed_fragments.mp4"), MovieCodec::H264, 96, "24",
                    {"-x264-params", "keyint=24:min-keyint=24:scenecut=0", "-movflags",
                     "frag_keyframe+empty_moov+default_base_moof+global_sidx+skip_trailer"});
                return MoviePatches::withShortFragmentIndex(source, NumberingTest::path("short_sidx.mp4"), 1);
            },
            [](const QString &path) { return FfmpegView::probeLog(path).contains("type:'sidx'"); }, 96},
        NumberingCase{"mp4_index_past_the_end",
                      [] {
                          // +faststart puts the sample table at the front, so a copy cut to 0.6 of
                          // its size still lists all 100 samples. listsMoreThanItHolds confirms
                          // that this holds.
                          return truncated(NumberingTest::base(QStringLiteral("faststart.mp4"),
                                                               MovieCodec::H264, 100, "25",
                                                               {"-movflags", "+faststart"}),
                                           QStringLiteral("cut.mp4"), 0.6);
                      },
                      listsMoreThanItHolds, 0},
        NumberingCase{"avi_index_past_the_end",
                      [] {
                          // The AVI is cut at 0.6 while its index is kept, so the index names
                          // packets that are no longer in the file.
                          const QString source = NumberingTest::base(QStringLiteral("indexed.avi"),
                                                                     MovieCodec::Mpeg4, 100, "25");
                          return MoviePatches::aviCutKeepingIndex(source, NumberingTest::path("cut.avi"),
                                                                  0.6);
                      },
                      listsMoreThanItHolds, 0},
        NumberingCase{"single_group_cut_at_95_percent",
                      [] {
                          // keyint=1000 over 80 pictures leaves a single keyframe. hasProperty
                          // checks that exactly one packet carries "K", so the whole cut tail
                          // hangs on that one group.
                          return truncated(NumberingTest::base(QStringLiteral("one_group.mp4"),
                                                               MovieCodec::H264, 80, "25",
                                                               {"-x264-params", "keyint=1000:scenecut=0",
                                                                "-movflags", "+faststart"}),
                                           QStringLiteral("one_group_cut.mp4"), 0.95);
                      },
                      [](const QString &path) {
                          return listsMoreThanItHolds(path) &&
                                 probedValues(path, QStringLiteral("packet=flags")).filter("K").size() == 1;
                      },
                      0},
        NumberingCase{"fragmented_cut",
                      [] {
                          // This reuses the "fragments.mp4" base under the same options.
                          // hasProperty requires a moof box and fewer than the 96 packets to be
                          // readable after the cut.
                          return truncated(NumberingTest::base(QStringLiteral("fragments.mp4"),
                                                               MovieCodec::H264, 96, "24", FragmentOptions),
                                           QStringLiteral("fragments_cut.mp4"), 0.7);
                      },
                      [](const QString &path) {
                          return FfmpegView::probeLog(path).contains("type:'moof'") &&
                                 probedValues(path, QStringLiteral("packet=flags")).size() < 96;
                      },
                      0},
        // Two recordings joined: the times go back to 0 at the keyframe of frame 60.
        NumberingCase{"matroska_times_restart",
                      [] {
                          // keyint=30 places a keyframe on picture 60. cluster_size_limit 1 gives
                          // many small clusters, so the restart can begin at picture 60. All 100
                          // pictures must still decode.
                          const QString source =
                              NumberingTest::base(QStringLiteral("clusters.mkv"), MovieCodec::H264, 100, "25",
                                                  {"-x264-params", "keyint=30:min-keyint=30:scenecut=0",
                                                   "-cluster_size_limit", "1"});
                          return MoviePatches::withClusterTimesRestarting(
                              source, NumberingTest::path("joined.mkv"), 60);
                      },
                      [](const QString &path) {
                          return timesGoBack(probedValues(path, QStringLiteral("packet=pts,flags")), true);
                      },
                      100},
        NumberingCase{"mpeg2_elementary_repeated_fields",
                      [] {
                          // 30 pictures at 24000/1001 fps in a raw elementary stream.
                          const QString source = NumberingTest::base(QStringLiteral("plain.m2v"),
                                                                     MovieCodec::Mpeg2, 30, "24000/1001");
                          // Repeated fields are set on the 14 odd pictures from 1 to 27. FFmpeg
                          // must still put out exactly 30 pictures, so a repeated field adds no
                          // frame.
                          return MoviePatches::withRepeatedFields(
                              source, NumberingTest::path("pulldown.m2v"),
                              {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27});
                      },
                      [](const QString &path) {
                          // A stream of pictures alone, without a container to give times.
                          const QStringList repeats = probedValues(path, QStringLiteral("frame=repeat_pict"));
                          return std::any_of(repeats.begin(), repeats.end(),
                                             [](const QString &value) {
                                                 // repeat_pict is the first field of each line. Any
                                                 // value above 0 shows that a repeated field is
                                                 // present.
                                                 return value.section(QLatin1Char(','), 0, 0).toInt() > 0;
                                             }) &&
                                 FfmpegView::probe(path, {"-v", "error", "-show_entries",
                                                          "format=format_name", "-of", "csv=p=0"})
                                         .trimmed() == "mpegvideo";
                      },
                      30}),
    [](const testing::TestParamInfo<NumberingCase> &info) { return info.param.name; });

} // namespace
