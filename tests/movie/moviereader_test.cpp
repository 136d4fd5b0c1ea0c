/*
 * Tests MovieReader on AVI movies generated into a temporary directory, plus a shared corpus of
 * third-party files when one is found. AviTest owns one directory per test suite and makes each
 * named movie on first request, so later tests in the same suite reuse the file. Most checks read
 * the frame index that TestMovies embeds in each picture, which shows that the reader returned the
 * requested frame and not just some frame. The tests also pin the reader's error rules: which
 * exact texts come back, that a successful call leaves no errors, and that the reader itself never
 * shows a message.
 */
#include "movie/moviereader.h"
#include "support/movieerrortexts.h"
#include "support/recordingmessages.h"
#include "support/sharedcorpus.h"
#include "support/testmovies.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

using vistrel::MovieReader;
using vistrel::test::MovieCodec;
using vistrel::test::MovieOptions;
using vistrel::test::RecordingMessages;
using vistrel::test::TestMovies;

namespace {

// Exact text expected for an index at or past the end, including the CR LF pair; tests compare
// whole strings, so any change to the reader's wording must be made here too.
const QString OutOfRange =
    QStringLiteral("Could not return frame (index is out of range).\r\nDisplaying last frame...");

using vistrel::test::errorTexts;
using vistrel::test::NoFrame;

/// Movies shared by the tests of this file, made once.
class AviTest : public testing::Test {
protected:
    // Each suite built on this fixture, parameterised or not, runs this and TearDownTestSuite
    // around itself, so every suite starts with a fresh, empty directory.
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        // A failed ASSERT here only leaves this function; later movie() calls would then write
        // into an invalid directory and fail there.
        ASSERT_TRUE(dir->isValid());
    }
    static void TearDownTestSuite() { dir.reset(); }

    /// A movie of @p options, made on first use.
    static QString movie(const QString &name, const MovieOptions &options)
    {
        // The cache is keyed by file name alone: a second request under the same name with
        // different options returns the first movie, so each distinct option set needs its own
        // name.
        const QString path = dir->filePath(name);
        if (QFile::exists(path))
            return path;
        const QString made = TestMovies::makeMovie(dir->path(), name, options);
        // EXPECT rather than ASSERT because this returns a value; the empty path is passed back
        // and callers assert on it.
        EXPECT_FALSE(made.isEmpty()) << TestMovies::lastMovieError().toStdString();
        return made;
    }
    // Ten raw BGR24 frames at the default size; repeated calls within a suite return the same
    // cached path, which tests use to compare error paths.
    static QString standardMovie()
    {
        MovieOptions options;
        options.codec = MovieCodec::RawBgr24;
        options.frames = 10;
        return movie(QStringLiteral("standard.avi"), options);
    }

    static std::unique_ptr<QTemporaryDir> dir;
    // Per-test record of messages shown; tests require it to stay empty because reporting errors
    // is the caller's job.
    RecordingMessages messages;
};

std::unique_ptr<QTemporaryDir> AviTest::dir;

/// Every pixel of @p image is opaque.
bool opaque(const QImage &image)
{
    // Reads every row as 32-bit pixels, so the image must be in a 32-bit format such as
    // Format_RGB32; a null image has no rows and counts as opaque.
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}

/// Largest difference of one channel between two images of the same size.
int largestDifference(const QImage &a, const QImage &b)
{
    // Alpha is ignored, and b is read with a's size, so b must be at least as large and 32 bits
    // per pixel. Example: (10,20,30) against (12,15,30) gives max(2,5,0) = 5.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, std::abs(qRed(p[x]) - qRed(q[x])),
                                std::abs(qGreen(p[x]) - qGreen(q[x])), std::abs(qBlue(p[x]) - qBlue(q[x]))});
        }
    }
    return largest;
}

struct CodecCase {
    const char *name;
    MovieCodec codec;
    int frames;
    /// Largest difference to the frame written (the codec's own loss), -1 for lossy codecs.
    int tolerance;
};

// Lets gtest print a readable parameter in failure output instead of raw bytes.
void PrintTo(const CodecCase &c, std::ostream *out)
{
    *out << c.name << ", " << c.frames << " frames, tolerance " << c.tolerance;
}

class AviCodecTest : public AviTest, public testing::WithParamInterface<CodecCase> {};

TEST_P(AviCodecTest, EveryFrameInAnyOrderIsTheRightOne)
{
    const CodecCase &c = GetParam();
    MovieOptions options;
    options.codec = c.codec;
    options.frames = c.frames;
    // The movie is named after the codec, so each codec case gets its own cached file.
    const QString path = movie(QStringLiteral("%1.avi").arg(QLatin1String(c.name)), options);
    ASSERT_FALSE(path.isEmpty());

    MovieReader avi;
    ASSERT_TRUE(avi.open(path)) << errorTexts(avi).join(" | ").toStdString();
    EXPECT_TRUE(avi.isOpen());
    EXPECT_EQ(avi.fileName(), path);
    ASSERT_EQ(avi.frameCount(), c.frames);

    // An ASSERT inside the lambda ends only the current check, not the whole test.
    const auto check = [&](int index, const char *order) {
        const QImage image = avi.frame(index);
        ASSERT_FALSE(image.isNull()) << order << " " << index;
        EXPECT_TRUE(avi.errors().isEmpty()) << order << " " << index;
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.size(), QSize(options.width, options.height));
        // The embedded index must equal the requested one, which catches a reader that returns the
        // wrong picture after a seek.
        EXPECT_EQ(TestMovies::frameIndexOf(image), index) << order;
        if (c.tolerance >= 0) {
            // With tolerance 0 (raw and palette codecs) the picture must match the written frame
            // exactly; -1 skips this comparison for lossy codecs.
            EXPECT_LE(largestDifference(image, TestMovies::codedFrame(index, options.width, options.height)),
                      c.tolerance)
                << order << " " << index;
        }
    };
    for (int i = 0; i < c.frames; ++i)
        check(i, "forward");
    for (int i = c.frames - 1; i >= 0; --i)
        check(i, "backward");
    // Fixed seed, so the 40 random indices are the same on every run and a failure can be
    // reproduced.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pick(0, c.frames - 1);
    for (int n = 0; n < 40; ++n)
        check(pick(random), "random");
    // A second request for the same frame, and a jump ahead within the run.
    check(7, "repeat");
    check(7, "repeat");
    check(9, "skip");
    EXPECT_TRUE(opaque(avi.frame(3)));
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(" | ").toStdString();
}

// The name generator uses CodecCase::name as the test name, so names may only hold letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Codecs, AviCodecTest,
                         testing::Values(CodecCase{"mjpeg", MovieCodec::Mjpeg, 30, -1},
                                         CodecCase{"bgr24", MovieCodec::RawBgr24, 30, 0},
                                         CodecCase{"pal8", MovieCodec::Pal8, 30, 0},
                                         CodecCase{"mpeg4", MovieCodec::Mpeg4, 40, -1},
                                         CodecCase{"mpeg4_bframes", MovieCodec::Mpeg4BFrames, 230, -1},
                                         CodecCase{"h264", MovieCodec::H264, 130, -1}),
                         [](const testing::TestParamInfo<CodecCase> &info) { return info.param.name; });

// frameTime is the expected frame duration in whole milliseconds, truncated: 1000/24 = 41.67 gives
// 41, 1000/15 = 66.67 gives 66, and 1001/30000 s = 33.37 ms gives 33.
struct RateCase {
    const char *rate;
    int frameTime;
};

void PrintTo(const RateCase &c, std::ostream *out)
{
    *out << c.rate << " fps, " << c.frameTime << " ms";
}

class AviRateTest : public AviTest, public testing::WithParamInterface<RateCase> {};

TEST_P(AviRateTest, FrameTimeIsTheTruncatedFrameDuration)
{
    MovieOptions options;
    options.codec = MovieCodec::Mjpeg;
    options.frames = 3;
    options.rate = QLatin1String(GetParam().rate);
    // The cache name is built from the expected frame time, which differs between all four cases,
    // so no case reuses another's movie.
    const QString path = movie(QStringLiteral("rate%1.avi").arg(GetParam().frameTime), options);
    MovieReader avi;
    ASSERT_TRUE(avi.open(path));
    EXPECT_EQ(avi.frameTime(), GetParam().frameTime);
    EXPECT_EQ(avi.frameCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Rates, AviRateTest,
                         testing::Values(RateCase{"25", 40}, RateCase{"24", 41}, RateCase{"15", 66},
                                         RateCase{"30000/1001", 33}),
                         [](const testing::TestParamInfo<RateCase> &info) {
                             // gtest names may not contain '/', so "30000/1001" becomes
                             // "fps_30000_1001".
                             return "fps_" +
                                    QString::fromLatin1(info.param.rate).replace('/', '_').toStdString();
                         });

TEST_F(AviTest, IndexAtOrPastTheEndGivesTheLastFrameWithAnError)
{
    MovieReader avi;
    ASSERT_TRUE(avi.open(standardMovie()));
    EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(9)), 9);
    EXPECT_TRUE(avi.errors().isEmpty());
    // Each call past the end yields the last frame and exactly one error, so errors are replaced
    // on every call rather than accumulated.
    for (const int index : {10, 11, 1000000}) {
        EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(index)), 9);
        EXPECT_EQ(errorTexts(avi), QStringList{OutOfRange});
        // The error carries the path of the movie it came from.
        EXPECT_EQ(avi.errors().constFirst().path(), standardMovie());
    }
    // The reader shows nothing itself: its caller does.
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AviTest, NegativeIndexGivesAnEmptyImageAndTheReaderGoesOn)
{
    MovieReader avi;
    ASSERT_TRUE(avi.open(standardMovie()));
    EXPECT_TRUE(avi.frame(-1).isNull());
    EXPECT_EQ(errorTexts(avi), QStringList{NoFrame});
    // A valid request after the failed one clears the error list.
    EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(4)), 4);
    EXPECT_TRUE(avi.errors().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AviTest, StreamWithoutFramesReportsBothErrors)
{
    const QString path = TestMovies::makeEmptyVideoAvi(dir->path(), QStringLiteral("empty.avi"));
    ASSERT_FALSE(path.isEmpty());
    MovieReader avi;
    ASSERT_TRUE(avi.open(path)) << errorTexts(avi).join(" | ").toStdString();
    EXPECT_EQ(avi.frameCount(), 0);
    EXPECT_TRUE(avi.frame(0).isNull());
    // On a stream without frames, the out-of-range error comes first, then NoFrame, because there
    // is no last frame to fall back to.
    EXPECT_EQ(errorTexts(avi), (QStringList{OutOfRange, NoFrame}));
    EXPECT_TRUE(messages.shown.empty());
}

struct RefusedCase {
    const char *name;
    const char *message;
};

void PrintTo(const RefusedCase &c, std::ostream *out)
{
    *out << c.name << ": \"" << c.message << '"';
}

class AviRefusedTest : public AviTest, public testing::WithParamInterface<RefusedCase> {
protected:
    // Builds the refused input for a case name; an unknown name returns an empty path, which the
    // test asserts against.
    QString make(const QString &name)
    {
        if (name == QLatin1String("audio"))
            return TestMovies::makeAudioOnlyAvi(dir->path(), QStringLiteral("audio.avi"));
        if (name == QLatin1String("text"))
            return TestMovies::makeNotAMovie(dir->path(), QStringLiteral("text.avi"));
        if (name == QLatin1String("missing"))
            return dir->filePath(QStringLiteral("missing.avi"));
        if (name == QLatin1String("folder"))
            return dir->path();
        if (name == QLatin1String("picture")) {
            const QString path = dir->filePath(QStringLiteral("picture.avi"));
            // A real PNG under an .avi name, so the extension alone must not make the reader
            // accept it.
            TestMovies::codedFrame(1, 64, 48).save(path, "PNG");
            return path;
        }
        if (name == QLatin1String("playlist")) {
            // A playlist naming another movie: the reader must not follow it.
            const QString path = dir->filePath(QStringLiteral("playlist.avi"));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The playlist names a movie that really exists (standardMovie), so an open that
            // followed the link would succeed and fail the test.
            file.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + standardMovie().toUtf8() +
                       "\n#EXT-X-ENDLIST\n");
            return path;
        }
        if (name == QLatin1String("concat")) {
            const QString path = dir->filePath(QStringLiteral("concat.avi"));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The concat script also points at a valid movie; the reader has to refuse the script
            // itself.
            file.write("ffconcat version 1.0\nfile '" + standardMovie().toUtf8() + "'\n");
            return path;
        }
        return QString();
    }
};

TEST_P(AviRefusedTest, OpenFailsWithOneErrorAndHoldsNothing)
{
    const QString path = make(QLatin1String(GetParam().name));
    ASSERT_FALSE(path.isEmpty());
    MovieReader avi;
    EXPECT_FALSE(avi.open(path));
    EXPECT_FALSE(avi.isOpen());
    EXPECT_EQ(errorTexts(avi), QStringList{QLatin1String(GetParam().message)});
    EXPECT_EQ(avi.errors().constFirst().path(), path);
    // Closing after a failed open, and closing twice, must both be harmless.
    avi.close();
    avi.close();
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, AviRefusedTest,
                         testing::Values(RefusedCase{"audio", "Could not load avi (no video stream)."},
                                         RefusedCase{"text", "Could not load avi (bad format)."},
                                         RefusedCase{"missing", "Could not load avi (file open error)."},
                                         RefusedCase{"folder", "Could not load avi (file open error)."},
                                         RefusedCase{"picture", "Could not load avi (unsupported format)."},
                                         RefusedCase{"playlist", "Could not load avi (unsupported format)."},
                                         RefusedCase{"concat", "Could not load avi (unsupported format)."}),
                         [](const testing::TestParamInfo<RefusedCase> &info) { return info.param.name; });

TEST_F(AviTest, TruncatedMovieOpensWithTheFramesItHasOrFailsOnce)
{
    MovieOptions options;
    options.codec = MovieCodec::Mpeg4BFrames;
    options.frames = 60;
    const QString whole = movie(QStringLiteral("whole.avi"), options);
    // From a 2% to a 99% cut; each cut either fails with one "Could not load avi (" error or opens
    // with no errors.
    for (const double fraction : {0.02, 0.1, 0.5, 0.9, 0.99}) {
        SCOPED_TRACE(fraction);
        const QString path =
            TestMovies::makeTruncatedCopy(whole, dir->path(), QStringLiteral("cut.avi"), fraction);
        ASSERT_FALSE(path.isEmpty());
        MovieReader avi;
        if (!avi.open(path)) {
            ASSERT_EQ(avi.errors().size(), 1);
            EXPECT_TRUE(errorTexts(avi)[0].startsWith(QLatin1String("Could not load avi (")));
            continue;
        }
        EXPECT_TRUE(avi.errors().isEmpty());
        EXPECT_LE(avi.frameCount(), options.frames);
        // The frames before the cut are all there; near the cut a frame may be
        // missing (later ones move up) or damaged.
        int previous = -1;
        // Every frame more than three places before the end must be exact. The last three may be
        // null (only NoFrame then), have no readable index, or be a later frame; readable codes
        // never go down and never fall below their position.
        for (int i = 0; i < avi.frameCount(); ++i) {
            const QImage image = avi.frame(i);
            const int code = TestMovies::frameIndexOf(image);
            if (i < avi.frameCount() - 3) {
                EXPECT_EQ(code, i);
            } else if (image.isNull()) {
                EXPECT_EQ(errorTexts(avi), QStringList{NoFrame});
            } else if (code >= 0) {
                EXPECT_GE(code, i);
                EXPECT_GT(code, previous);
            }
            // A negative code, meaning no readable index, leaves previous unchanged.
            previous = std::max(previous, code);
        }
    }
}

TEST_F(AviTest, CloseIsSafeAtAnyTime)
{
    MovieReader never;
    // Closing a reader that was never opened is allowed, even twice.
    never.close();
    never.close();
    EXPECT_FALSE(never.isOpen());

    MovieReader avi;
    ASSERT_TRUE(avi.open(standardMovie()));
    EXPECT_FALSE(avi.frame(2).isNull());
    avi.close();
    EXPECT_FALSE(avi.isOpen());
    avi.close();
    // close clears the error list, while a later frame request on the closed reader gives a null
    // image and NoFrame.
    EXPECT_TRUE(avi.errors().isEmpty());
    EXPECT_TRUE(avi.frame(2).isNull());
    EXPECT_EQ(errorTexts(avi).last(), NoFrame);

    // The reader can be opened again afterwards.
    ASSERT_TRUE(avi.open(standardMovie()));
    EXPECT_TRUE(avi.errors().isEmpty());
    EXPECT_EQ(TestMovies::frameIndexOf(avi.frame(5)), 5);
    EXPECT_TRUE(avi.errors().isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AviTest, NamesThatLookLikeAddressesAreFiles)
{
    const QString source = standardMovie();
    // Prefixes like "concat:" and "http:", spaces and a non-ASCII letter must all be opened as
    // plain local files.
    for (const QString &name : {QStringLiteral("concat:a.avi"), QStringLiteral("http:x.avi"),
                                QStringLiteral("space and ümlaut.avi")}) {
        const QString path = dir->filePath(name);
        // QFile::copy will not overwrite an existing file, so any copy left from an earlier run is
        // removed first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(source, path));
        MovieReader avi;
        EXPECT_TRUE(avi.open(path)) << name.toStdString() << errorTexts(avi).join(" | ").toStdString();
        EXPECT_EQ(avi.frameCount(), 10);
    }
    EXPECT_TRUE(messages.shown.empty()) << messages.texts().join(" | ").toStdString();
}

TEST_F(AviTest, FramesLargerThanTheFrameSizeInTheMiddleStayUpright)
{
    MovieOptions options;
    options.codec = MovieCodec::RawBgr24;
    options.frames = 3;
    options.width = 161; // odd width: rows padded in the file
    options.height = 121;
    // With a width of 161 in BGR24, each row holds 483 bytes of pixels, padded to 484 in the file.
    const QString path = movie(QStringLiteral("odd.avi"), options);
    MovieReader avi;
    ASSERT_TRUE(avi.open(path));
    const QImage image = avi.frame(2);
    EXPECT_EQ(image.size(), QSize(161, 121));
    // Exact equality checks both that the padding byte is skipped and that rows come out in the
    // right order, not mirrored top to bottom.
    EXPECT_EQ(image, TestMovies::codedFrame(2, 161, 121));
}

} // namespace

namespace {

TEST_F(AviTest, EmptyChunksRepeatThePictureBeforeThem)
{
    MovieOptions options;
    options.codec = MovieCodec::Mjpeg;
    options.frames = 10;
    options.hold = 3;
    const QString path = movie(QStringLiteral("held.avi"), options);
    MovieReader avi;
    ASSERT_TRUE(avi.open(path));
    // Each of the 10 pictures fills 3 positions, but the last one is not followed by empty chunks,
    // so the count is 9*3+1 = 28.
    ASSERT_EQ(avi.frameCount(), 28); // positions 0 .. 27, the last picture at 27
    // The order jumps to the end, back to the start and forward again; position p must show
    // picture p/3, e.g. 14 gives 4, 26 gives 8, 27 gives 9.
    for (const int index : {27, 0, 1, 2, 3, 13, 14, 26, 5}) {
        const QImage image = avi.frame(index);
        EXPECT_EQ(TestMovies::frameIndexOf(image), index / 3) << index;
        EXPECT_TRUE(avi.errors().isEmpty()) << index;
    }
    EXPECT_TRUE(messages.shown.empty());
}

/// Third-party AVI files: each either opens or fails with one error, never
/// crashes, and a frame reached by a jump equals the same frame reached by
/// reading forward from the start.
TEST_F(AviTest, ThirdPartyMoviesOpenOrFailOnce)
{
    // A null path means no corpus was found, and the test is skipped rather than failed.
    const QString corpus = vistrel::test::SharedCorpus::path();
    if (corpus.isNull())
        GTEST_SKIP() << "NOTE: third-party corpus not found (looked in "
                     << vistrel::test::SharedCorpus::searched().toStdString()
                     << "); third-party movies not checked";
    QFile inventory(corpus + QStringLiteral("/AVI_INVENTORY.tsv"));
    ASSERT_TRUE(inventory.open(QIODevice::ReadOnly)) << "no AVI_INVENTORY.tsv in " << corpus.toStdString();
    // The first line holds column names and is skipped; rows with fewer than six columns are
    // ignored.
    inventory.readLine(); // column names
    int opened = 0, refused = 0;
    while (!inventory.atEnd()) {
        const QStringList columns =
            QString::fromUtf8(inventory.readLine()).trimmed().split(QLatin1Char('\t'));
        if (columns.size() < 6)
            continue;
        const QString path = corpus + QLatin1Char('/') + columns[0];
        SCOPED_TRACE(columns[0].toStdString());
        MovieReader avi;
        if (!avi.open(path)) {
            ++refused;
            ASSERT_EQ(avi.errors().size(), 1);
            EXPECT_TRUE(errorTexts(avi)[0].startsWith(QLatin1String("Could not load avi (")));
            // The exact "no video stream" text is required only for rows marked "NO VIDEO" in
            // column 5 and "clean" in column 7; other refusals need only the common prefix.
            if (columns[5] == QLatin1String("NO VIDEO") && columns[7] == QLatin1String("clean")) {
                EXPECT_EQ(errorTexts(avi)[0], QStringLiteral("Could not load avi (no video stream)."));
            }
            EXPECT_TRUE(messages.shown.empty());
            continue;
        }
        ++opened;
        EXPECT_TRUE(avi.errors().isEmpty());
        const int count = avi.frameCount();
        if (count == 0)
            continue;
        // Frames reached by jumps ...
        const QList<int> probes{count - 1, 0, count / 2, std::min(count - 1, 3), count / 3};
        QList<QImage> jumped;
        for (const int index : probes) {
            const QImage image = avi.frame(index);
            if (image.isNull()) {
                EXPECT_EQ(errorTexts(avi), QStringList{NoFrame});
            } else {
                EXPECT_EQ(image.format(), QImage::Format_RGB32);
            }
            jumped << image;
        }
        // ... equal the same frames read forward (small movies only, to keep the run short).
        if (count > 120 || avi.frameSize().width() * avi.frameSize().height() > 1280 * 720)
            continue;
        // A second reader is used so the forward pass starts from a fresh state, unaffected by the
        // jumps above.
        MovieReader forward;
        ASSERT_TRUE(forward.open(path));
        QList<QImage> sequential;
        for (int i = 0; i < count; ++i)
            sequential << forward.frame(i);
        for (int n = 0; n < probes.size(); ++n) {
            // Only pairs where both reads produced a picture are compared.
            if (!jumped[n].isNull() && !sequential[probes[n]].isNull()) {
                EXPECT_TRUE(jumped[n] == sequential[probes[n]]) << "frame " << probes[n];
            }
        }
    }
    // The corpus must be broad enough for more than 20 opens and more than 3 refusals; otherwise
    // the loop proves little.
    EXPECT_GT(opened, 20);
    EXPECT_GT(refused, 3);
}

} // namespace

namespace {

TEST_F(AviTest, EveryColumnIsDecodedWhateverTheWidth)
{
    // 64 and 640 take the scaler's fast path, the others its exact one.
    for (const int width : {64, 70, 100, 468}) {
        SCOPED_TRACE(width);
        MovieOptions options;
        options.codec = MovieCodec::Mjpeg;
        options.frames = 3;
        options.width = width;
        const QString path = movie(QStringLiteral("wide%1.avi").arg(width), options);
        MovieReader avi;
        ASSERT_TRUE(avi.open(path));
        // Frame 2 and then frame 0, so each width is also read after a backward jump.
        for (const int index : {2, 0}) {
            const QImage image = avi.frame(index);
            EXPECT_TRUE(avi.errors().isEmpty());
            ASSERT_EQ(image.width(), width);
            EXPECT_EQ(TestMovies::frameIndexOf(image), index);
            EXPECT_TRUE(opaque(image));
            // The last columns carry the colour of the cell they belong to.
            for (int y = 0; y < image.height(); y += 5) {
                const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                // The reference pixel is 9 columns from the right edge, inside the last cell, and
                // the last 4 columns must stay within 48 of it in red and green. For width 70 this
                // is x = 61 against x = 66..69, checked on every fifth row.
                const QRgb inside = line[width - 9];
                for (int x = width - 4; x < width; ++x) {
                    EXPECT_LE(std::abs(qGreen(line[x]) - qGreen(inside)), 48) << x << "," << y;
                    EXPECT_LE(std::abs(qRed(line[x]) - qRed(inside)), 48) << x << "," << y;
                }
            }
        }
    }
    // No decode in this loop may have shown a message.
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
