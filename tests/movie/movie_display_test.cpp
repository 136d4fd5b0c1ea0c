// Movies shown as a player shows them: turned and mirrored by their display
// matrix (track matrix, Matroska projection roll, H.264 orientation message),
// HDR pictures tone-mapped to ordinary colours, and a cover picture attached
// to the movie never taken for its video. Each file first shows, through
// ffprobe, that it has the property it stands for.

#include "movie/frameorientation.h"
#include "movie/moviereader.h"
#include "support/movieerrortexts.h"
#include "support/testmovies.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

using vistrel::FrameOrientation;
using vistrel::MovieReader;
using vistrel::test::MovieCodec;
using vistrel::test::MovieOptions;
using vistrel::test::TestMovies;

namespace {

using vistrel::test::errorTexts;

/// One in the 16.16 fixed point of a display matrix.
constexpr qint32 One = 0x10000;
/// The last entry of a display matrix: one in 2.30 fixed point.
constexpr qint32 Weight = 0x40000000;

/// FFmpeg's tone-mapping recipe, the reference for HDR frames.
const QString ToneMapChain =
    QStringLiteral("zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
                   "zscale=t=bt709:m=bt709:r=tv,format=gbrp");

/// The 2 x 2 part of a display matrix in whole units: a stored pixel (x, y) shows at (x a + y c, x b + y d).
struct Turn {
    int a, b, c, d;
};

std::array<qint32, 9> displayMatrix(const Turn &t)
{
    return {t.a * One, t.b * One, 0, t.c * One, t.d * One, 0, 0, 0, Weight};
}

/// The first two rows of the first display matrix ffprobe prints in @p text, in whole units.
std::optional<Turn> printedTurn(const QString &text)
{
    static const QRegularExpression row(QStringLiteral("^0000000[01]:\\s+(-?\\d+)\\s+(-?\\d+)"),
                                        QRegularExpression::MultilineOption);
    QList<int> values;
    for (auto match = row.globalMatch(text); match.hasNext() && values.size() < 4;) {
        const QRegularExpressionMatch m = match.next();
        values << m.captured(1).toInt() / One << m.captured(2).toInt() / One;
    }
    if (values.size() != 4)
        return std::nullopt;
    return Turn{values[0], values[1], values[2], values[3]};
}

/// Mean and largest difference of the channels of two images of one size; -1 when the sizes differ.
std::pair<double, int> channelDifference(const QImage &one, const QImage &other)
{
    if (one.size() != other.size() || one.isNull())
        return {-1.0, -1};
    const QImage a = one.convertToFormat(QImage::Format_RGB32);
    const QImage b = other.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (const int d :
                 {qRed(la[x]) - qRed(lb[x]), qGreen(la[x]) - qGreen(lb[x]), qBlue(la[x]) - qBlue(lb[x])}) {
                sum += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
        }
    }
    return {double(sum) / (3.0 * a.width() * a.height()), largest};
}

// ---------------------------------------------------------------------------------------------------------

struct OrientationCase {
    const char *name;
    Turn turn;
    int quarterTurns;
    bool mirrored;
};

class OrientationTest : public testing::TestWithParam<OrientationCase> {};

TEST_P(OrientationTest, PixelsLandWhereTheMatrixMapsThem)
{
    const OrientationCase &c = GetParam();
    const FrameOrientation orientation = FrameOrientation::fromDisplayMatrix(displayMatrix(c.turn).data());
    EXPECT_EQ(orientation.quarterTurns(), c.quarterTurns);
    EXPECT_EQ(orientation.isMirrored(), c.mirrored);
    // A matrix that also scales (a phone's anamorphic track) turns the same way.
    std::array<qint32, 9> scaled = displayMatrix(c.turn);
    for (qint32 &value : scaled)
        value = value == Weight ? value : value * 3 / 2;
    EXPECT_EQ(FrameOrientation::fromDisplayMatrix(scaled.data()), orientation);

    // Every stored pixel (x, y) shows at (x a + y c, x b + y d), moved so the picture starts at 0.
    constexpr int Width = 5, Height = 3;
    QImage stored(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(stored.scanLine(y));
        for (int x = 0; x < Width; ++x)
            line[x] = qRgb(x * 40, y * 90, 7);
    }
    const QImage shown = orientation.apply(stored);
    const int xs[] = {0, (Width - 1) * c.turn.a, (Height - 1) * c.turn.c,
                      (Width - 1) * c.turn.a + (Height - 1) * c.turn.c};
    const int ys[] = {0, (Width - 1) * c.turn.b, (Height - 1) * c.turn.d,
                      (Width - 1) * c.turn.b + (Height - 1) * c.turn.d};
    const int left = *std::min_element(std::begin(xs), std::end(xs));
    const int top = *std::min_element(std::begin(ys), std::end(ys));
    const QSize expectedSize = c.turn.a != 0 ? QSize(Width, Height) : QSize(Height, Width);
    ASSERT_EQ(shown.size(), expectedSize);
    EXPECT_EQ(orientation.shownSize(stored.size()), expectedSize);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const int sx = x * c.turn.a + y * c.turn.c - left, sy = x * c.turn.b + y * c.turn.d - top;
            EXPECT_EQ(shown.pixel(sx, sy), stored.pixel(x, y)) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, OrientationTest,
                         testing::Values(OrientationCase{"upright", {1, 0, 0, 1}, 0, false},
                                         OrientationCase{"clockwise", {0, 1, -1, 0}, 1, false},
                                         OrientationCase{"half", {-1, 0, 0, -1}, 2, false},
                                         OrientationCase{"anticlockwise", {0, -1, 1, 0}, 3, false},
                                         OrientationCase{"mirror", {-1, 0, 0, 1}, 0, true},
                                         OrientationCase{"mirror_clockwise", {0, -1, -1, 0}, 1, true},
                                         OrientationCase{"upside_down", {1, 0, 0, -1}, 2, true},
                                         OrientationCase{"transposed", {0, 1, 1, 0}, 3, true}),
                         [](const testing::TestParamInfo<OrientationCase> &info) { return info.param.name; });

TEST(Orientation, NoMatrixOrADegenerateOneLeavesPicturesAsStored)
{
    EXPECT_TRUE(FrameOrientation::fromDisplayMatrix(nullptr).isUpright());
    const std::array<qint32, 9> zero{};
    EXPECT_TRUE(FrameOrientation::fromDisplayMatrix(zero.data()).isUpright());
    const std::array<qint32, 9> collapsed{One, One, 0, One, One, 0, 0, 0, Weight}; // every pixel on a line
    EXPECT_TRUE(FrameOrientation::fromDisplayMatrix(collapsed.data()).isUpright());
}

// ---------------------------------------------------------------------------------------------------------

/// Movies of this file, made once in one folder.
class DisplayMovieTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
    }
    static void TearDownTestSuite() { dir.reset(); }

    static QString path(const QString &name) { return dir->filePath(name); }

    /// Runs a tool of the test kit (ffmpeg, mkvmerge) in the folder; false with its output on failure.
    static testing::AssertionResult run(const QString &program, const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(dir->path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0)
            return testing::AssertionFailure()
                   << program.toStdString() << ": " << process.readAll().toStdString();
        return testing::AssertionSuccess();
    }

    static std::unique_ptr<QTemporaryDir> dir;
};

std::unique_ptr<QTemporaryDir> DisplayMovieTest::dir;

/// How the display matrix gets into a file.
enum class MatrixFrom {
    TrackHeader,  ///< written into the MP4 track header
    MkvRoll,      ///< mkvmerge --projection-pose-roll
    MkvRollToMp4, ///< that Matroska file copied into MP4 by ffmpeg
    FrameMessage, ///< an H.264 display orientation message in the first picture (no stream matrix)
};

struct TurnedCase {
    const char *name;
    MatrixFrom from;
    const char *stored; ///< the ffmpeg filter that makes the stored pictures from the upright ones
    Turn turn;          ///< the display matrix the file ends up with
    int roll;           ///< Matroska projection roll, degrees
    const char *orientationMessage; ///< h264_metadata options of the orientation message
    bool ffmpegShowsIt;             ///< FFmpeg 5.1's command turns it (not mirrors, not frame messages)
};

class TurnedMovieTest : public DisplayMovieTest, public testing::WithParamInterface<TurnedCase> {};

TEST_P(TurnedMovieTest, FramesComeUprightAtTheShownSize)
{
    const TurnedCase &c = GetParam();
    constexpr int Frames = 12;
    MovieOptions options;
    options.codec = MovieCodec::H264;
    options.frames = Frames;
    options.filter = QLatin1String(c.stored);
    const QString name = QLatin1String(c.name);
    QString movie;
    if (c.from == MatrixFrom::TrackHeader) {
        movie = TestMovies::makeMovie(dir->path(), name + ".mp4", options);
        ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
        ASSERT_TRUE(TestMovies::setTrackMatrix(movie, displayMatrix(c.turn)))
            << TestMovies::lastMovieError().toStdString();
    } else if (c.from == MatrixFrom::FrameMessage) {
        options.outputArguments << "-bsf:v"
                                << QStringLiteral("h264_metadata=display_orientation=insert:%1")
                                       .arg(QLatin1String(c.orientationMessage));
        movie = TestMovies::makeMovie(dir->path(), name + ".mp4", options);
        ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    } else {
        const QString plain = TestMovies::makeMovie(dir->path(), name + "_plain.mp4", options);
        ASSERT_FALSE(plain.isEmpty()) << TestMovies::lastMovieError().toStdString();
        movie = path(name + ".mkv");
        ASSERT_TRUE(run("mkvmerge", {"-q", "-o", movie, "--projection-pose-roll",
                                     QStringLiteral("0:%1").arg(c.roll), plain}));
        if (c.from == MatrixFrom::MkvRollToMp4) {
            const QString copy = path(name + ".mp4");
            ASSERT_TRUE(run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", movie, "-c", "copy", copy}));
            movie = copy;
        }
    }

    // The file carries the matrix, for the stream or in its frames.
    const bool perFrame = c.from == MatrixFrom::FrameMessage;
    const QString printed =
        perFrame ? TestMovies::ffprobe({"-show_frames", "-read_intervals", "%+#1", "-show_entries",
                                        "frame_side_data=displaymatrix", "-of", "default=nw=1", movie})
                 : TestMovies::ffprobe({"-select_streams", "v:0", "-show_entries",
                                        "stream_side_data=displaymatrix", "-of", "default=nw=1", movie});
    const std::optional<Turn> turn = printedTurn(printed);
    ASSERT_TRUE(turn) << printed.toStdString();
    EXPECT_EQ(std::tie(turn->a, turn->b, turn->c, turn->d), std::tie(c.turn.a, c.turn.b, c.turn.c, c.turn.d))
        << printed.toStdString();

    const QSize upright(options.width, options.height);
    MovieReader reader;
    ASSERT_TRUE(reader.open(movie)) << errorTexts(reader).join(" | ").toStdString();
    ASSERT_EQ(reader.frameCount(), Frames);
    // The size comes from the stream's matrix; a turn only the frames carry shows in the frames.
    const bool quarter = c.turn.a == 0;
    EXPECT_EQ(reader.frameSize(), perFrame && quarter ? upright.transposed() : upright);

    // Forward from the start, backward, and jumps. The frame's code reads back only upright and unmirrored.
    const QList<QImage> ffmpeg =
        c.ffmpegShowsIt ? TestMovies::ffmpegFrames(movie, QString(), upright) : QList<QImage>();
    if (c.ffmpegShowsIt) {
        ASSERT_EQ(ffmpeg.size(), Frames) << TestMovies::lastMovieError().toStdString();
    }
    for (const int index : {0, 1, 2, Frames / 2, Frames - 1, Frames - 2, 5, 1, 0, 9, 3, 11, 4}) {
        SCOPED_TRACE(index);
        const QImage frame = reader.frame(index);
        ASSERT_EQ(frame.size(), upright);
        EXPECT_EQ(TestMovies::frameIndexOf(frame), index);
        if (c.ffmpegShowsIt) {
            // The same decoder's pictures: only the chroma upsampling of the two conversions differs.
            const auto [mean, largest] = channelDifference(frame, ffmpeg[index]);
            EXPECT_GE(mean, 0.0);
            EXPECT_LE(mean, 3.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TurnedMovieTest,
    testing::Values(
        TurnedCase{"mp4_clockwise", MatrixFrom::TrackHeader, "transpose=cclock", {0, 1, -1, 0}, 0, "", true},
        TurnedCase{"mp4_half", MatrixFrom::TrackHeader, "hflip,vflip", {-1, 0, 0, -1}, 0, "", true},
        TurnedCase{
            "mp4_anticlockwise", MatrixFrom::TrackHeader, "transpose=clock", {0, -1, 1, 0}, 0, "", true},
        TurnedCase{"mp4_mirror", MatrixFrom::TrackHeader, "hflip", {-1, 0, 0, 1}, 0, "", false},
        TurnedCase{
            "mp4_transposed", MatrixFrom::TrackHeader, "transpose=cclock_flip", {0, 1, 1, 0}, 0, "", false},
        TurnedCase{"mkv_roll", MatrixFrom::MkvRoll, "transpose=clock", {0, -1, 1, 0}, 90, "", true},
        TurnedCase{
            "mkv_roll_to_mp4", MatrixFrom::MkvRollToMp4, "transpose=clock", {0, -1, 1, 0}, 90, "", true},
        TurnedCase{"h264_message",
                   MatrixFrom::FrameMessage,
                   "transpose=cclock_flip",
                   {0, 1, 1, 0},
                   0,
                   "rotate=90:flip=horizontal",
                   false}),
    [](const testing::TestParamInfo<TurnedCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------------

struct HdrCase {
    const char *name;
    MovieCodec codec;
    const char *transfer; ///< as ffprobe names it
};

class HdrMovieTest : public DisplayMovieTest, public testing::WithParamInterface<HdrCase> {};

TEST_P(HdrMovieTest, FramesAreToneMappedAsFfmpegShowsThem)
{
    const HdrCase &c = GetParam();
    constexpr int Frames = 6;
    MovieOptions options;
    options.codec = c.codec;
    options.frames = Frames;
    const QString movie = TestMovies::makeMovie(dir->path(), QLatin1String(c.name) + ".mp4", options);
    ASSERT_FALSE(movie.isEmpty()) << TestMovies::lastMovieError().toStdString();
    const QString printed =
        TestMovies::ffprobe({"-select_streams", "v:0", "-show_entries",
                             "stream=pix_fmt,color_transfer,color_primaries", "-of", "default=nw=1", movie});
    EXPECT_TRUE(printed.contains(QStringLiteral("color_transfer=%1\n").arg(QLatin1String(c.transfer))))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("pix_fmt=yuv420p10le\n"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QLatin1String("color_primaries=bt2020\n"))) << printed.toStdString();

    const QSize size(options.width, options.height);
    const QList<QImage> mapped = TestMovies::ffmpegFrames(movie, ToneMapChain, size);
    const QList<QImage> plain = TestMovies::ffmpegFrames(movie, QString(), size);
    ASSERT_EQ(mapped.size(), Frames) << TestMovies::lastMovieError().toStdString();
    ASSERT_EQ(plain.size(), Frames) << TestMovies::lastMovieError().toStdString();

    MovieReader reader;
    ASSERT_TRUE(reader.open(movie)) << errorTexts(reader).join(" | ").toStdString();
    ASSERT_EQ(reader.frameCount(), Frames);
    for (const int index : {0, 1, 3, 5, 4, 2, 0, 5, 1}) {
        SCOPED_TRACE(index);
        const QImage frame = reader.frame(index);
        // The recipe's own filters make both: the conversion to RGB is the one step that differs.
        const auto [mean, largest] = channelDifference(frame, mapped[index]);
        EXPECT_GE(mean, 0.0);
        EXPECT_LE(mean, 1.0);
        EXPECT_LE(largest, 8);
        // The signal taken for ordinary video (grey and flat) is far from it.
        EXPECT_GE(channelDifference(plain[index], mapped[index]).first, 5.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, HdrMovieTest,
                         testing::Values(HdrCase{"hlg", MovieCodec::HevcHlg, "arib-std-b67"},
                                         HdrCase{"pq", MovieCodec::HevcPq, "smpte2084"}),
                         [](const testing::TestParamInfo<HdrCase> &info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------------------

struct CoverCase {
    const char *name;
    const char *container;
    int coverStream; ///< where FFmpeg lists the cover picture
};

class CoverArtTest : public DisplayMovieTest, public testing::WithParamInterface<CoverCase> {};

TEST_P(CoverArtTest, TheAttachedPictureIsNeverTheVideo)
{
    const CoverCase &c = GetParam();
    constexpr int Frames = 10;
    MovieOptions options;
    options.codec = MovieCodec::H264;
    options.frames = Frames;
    const QString name = QLatin1String(c.name);
    const QString plain =
        TestMovies::makeMovie(dir->path(), name + "_plain." + QLatin1String(c.container), options);
    ASSERT_FALSE(plain.isEmpty()) << TestMovies::lastMovieError().toStdString();
    // A cover whose own size and colour no frame has.
    const QString cover = path(name + "_cover.png");
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 160));
    ASSERT_TRUE(picture.save(cover));
    const QString movie = path(name + "." + QLatin1String(c.container));
    if (QLatin1String(c.container) == QLatin1String("mp4")) {
        ASSERT_TRUE(run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", cover, "-i", plain, "-map", "0",
                                   "-map", "1:v", "-c", "copy", "-disposition:v:0", "attached_pic", movie}));
        // The cover lives in the user data, which the muxer writes after the track.
        ASSERT_TRUE(TestMovies::moveUserDataFirst(movie)) << TestMovies::lastMovieError().toStdString();
    } else {
        ASSERT_TRUE(run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", plain, "-attach", cover,
                                   "-metadata:s:t", "mimetype=image/png", "-c", "copy", movie}));
    }
    const QString printed = TestMovies::ffprobe({"-show_entries",
                                                 "stream=index,codec_type,width:stream_disposition"
                                                 "=attached_pic",
                                                 "-of", "csv=p=0", movie});
    EXPECT_TRUE(printed.contains(QStringLiteral("%1,video,40,1\n").arg(c.coverStream)))
        << printed.toStdString();

    MovieReader reader;
    ASSERT_TRUE(reader.open(movie)) << errorTexts(reader).join(" | ").toStdString();
    EXPECT_EQ(reader.frameCount(), Frames);
    EXPECT_EQ(reader.frameSize(), QSize(options.width, options.height));
    for (const int index : {0, 1, Frames / 2, Frames - 1, 2, 7, 0}) {
        const QImage frame = reader.frame(index);
        EXPECT_EQ(frame.size(), QSize(options.width, options.height));
        EXPECT_EQ(TestMovies::frameIndexOf(frame), index);
    }
}

INSTANTIATE_TEST_SUITE_P(Containers, CoverArtTest,
                         testing::Values(CoverCase{"mp4_cover_first", "mp4", 0},
                                         CoverCase{"mkv_attachment", "mkv", 1}),
                         [](const testing::TestParamInfo<CoverCase> &info) { return info.param.name; });

} // namespace
