// Writing a document's frames as GIF, WebP and MP4 animations, read back with FFmpeg.

#include "export/animationwriter.h"
#include "export/framepalette.h"
#include "format/kbmfile.h"
#include "support/decodedanimation.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace vistrel;
using namespace vistrel::test;

namespace {

/// A channel as the display shows it: the nearest of the 16 levels 0, 17, ..., 255.
int shownChannel(int value)
{
    // Rounds to the nearest multiple of 17 by adding half a step before the integer division: 100
    // gives 108 / 17 = 6, so 102; 8 gives 0 and 9 gives 17; 255 stays 255.
    return (value + 8) / 17 * 17;
}

// Builds an opaque colour from the rounded channels; the callers mask with 0xFFFFFF, so only the
// three channels take part in comparisons.
QRgb shown(QRgb rgb)
{
    return qRgb(shownChannel(qRed(rgb)), shownChannel(qGreen(rgb)), shownChannel(qBlue(rgb)));
}

/// Frame @p index of a test sequence: a few bands of colours that no other frame uses, in
/// colours that are not device colours (so the export has to move them), at most 64 colours.
QImage bandedFrame(int index)
{
    QImage frame(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            // Eight columns of 32 pixels times eight rows of 8 pixels give the 64 bands, so a
            // frame holds at most 64 distinct colours.
            const int band = x / 32 + 8 * (y / 8); // 64 bands
            // Each channel mixes the band and the frame index with different factors, so the
            // colours shift from frame to frame; frame 0, band 0 gives (3, 5, 7), which the
            // display rounds to (0, 0, 0).
            line[x] = qRgb((band * 37 + index * 53 + 3) % 256, (band * 11 + index * 97 + 5) % 256,
                           (band * 71 + index * 29 + 7) % 256);
        }
    }
    return frame;
}

/// A frame holding every one of the 4096 device colours four times.
QImage allColoursFrame()
{
    QImage frame(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            // A row holds 256 pixels, so 64 rows are 16384 pixels, four times 4096; the modulo
            // makes each colour appear four times.
            const int colour = (y * 256 + x) % 4096;
            // Splits the 12-bit value into three 4-bit levels and scales each by 17: 0x123 becomes
            // (17, 34, 51).
            line[x] = qRgb((colour >> 8) * 17, ((colour >> 4) & 15) * 17, (colour & 15) * 17);
        }
    }
    return frame;
}

/// Four flat quarters of colours that change from frame to frame.
QImage quarterFrame(int index)
{
    QImage frame(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            // The quarter number is 0 or 1 from the left or right half, plus 2 for the lower half,
            // giving 0 to 3.
            const int quarter = (x / 128) + 2 * (y / 32);
            // Quarter 0 of frame 0 is (0, 200, 0); each frame index moves all three channels,
            // modulo 256.
            line[x] = qRgb((quarter * 60 + index * 40) % 256, (200 - quarter * 50 + index * 30) % 256,
                           (quarter * 90 + index * 70) % 256);
        }
    }
    return frame;
}

// Calls @p make with 0..count-1 in order; a count of 0 gives an empty sequence.
std::vector<QImage> sequence(int count, QImage (*make)(int))
{
    std::vector<QImage> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(make(i));
    return frames;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a comparison with the expected
    // contents fails instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// GIF delays count hundredths: frame i starts at i * interval rounded to the nearest hundredth.
qint64 gifStartMs(int i, int interval)
{
    // i * interval / 10 is the start in hundredths; adding 0.5 before floor rounds halves up, and
    // * 10 turns it back into ms. With an interval of 45, frame 1 starts at 4.5, rounded to 5, so
    // 50 ms; frame 2 starts at 9, so 90 ms.
    return qint64(std::floor(i * interval / 10.0 + 0.5)) * 10;
}

} // namespace

// Only the last suffix counts, in any letter case; "h.gif.txt" and "gif", which has no suffix,
// give no format.
TEST(AnimationWriter, FormatFollowsTheExtensionInAnyCase)
{
    const struct {
        const char *path;
        std::optional<AnimationFormat> format;
    } cases[] = {
        {"a.gif", AnimationFormat::Gif},   {"B.GIF", AnimationFormat::Gif}, {"c.webp", AnimationFormat::WebP},
        {"d.WebP", AnimationFormat::WebP}, {"e.mp4", AnimationFormat::Mp4}, {"f.MP4", AnimationFormat::Mp4},
        {"g.png", std::nullopt},           {"h.gif.txt", std::nullopt},     {"gif", std::nullopt},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(AnimationWriter::formatForPath(QString::fromLatin1(row.path)), row.format);
    }
}

TEST(AnimationWriter, ScaleIsBoundedAndDefaultsByFormat)
{
    AnimationWriter gif(AnimationFormat::Gif), mp4(AnimationFormat::Mp4);
    EXPECT_EQ(gif.scale(), 1);
    EXPECT_EQ(mp4.scale(), 4);
    // Each rejected value must leave the earlier scale of 1 in place.
    for (int bad : {0, -1, AnimationWriter::MaxScale + 1}) {
        EXPECT_FALSE(gif.setScale(bad)) << bad;
        EXPECT_EQ(gif.scale(), 1);
    }
    EXPECT_TRUE(gif.setScale(AnimationWriter::MaxScale));
    EXPECT_EQ(gif.scale(), AnimationWriter::MaxScale);
}

TEST(AnimationWriter, EveryEncoderIsThere)
{
    // Debian 12's FFmpeg links all three.
    for (AnimationFormat format : {AnimationFormat::Gif, AnimationFormat::WebP, AnimationFormat::Mp4}) {
        // avcodec_find_encoder_by_name returns null when the linked FFmpeg has no encoder of that
        // name, so the check fails for any format without its encoder.
        const char *name = AnimationWriter::encoderName(format);
        EXPECT_NE(avcodec_find_encoder_by_name(name), nullptr) << name;
    }
}

// Also used by the WebP test, which reads all three fields.
struct GifCase {
    int frames;
    int interval;
    int scale;
};

TEST(AnimationWriter, GifKeepsEveryDeviceColourOfFramesOfUpTo256Colours)
{
    QTemporaryDir dir;
    // 12 frames of 64 colours each: 768 colours in all, more than one table holds.
    for (const GifCase row : {GifCase{12, 100, 1}, GifCase{5, 45, 2}, GifCase{3, 250, 3}}) {
        SCOPED_TRACE(testing::Message()
                     << row.frames << " frames, " << row.interval << " ms, scale " << row.scale);
        const std::vector<QImage> frames = sequence(row.frames, bandedFrame);
        const QString path = dir.filePath(QStringLiteral("out.gif"));
        AnimationWriter writer(AnimationFormat::Gif);
        ASSERT_TRUE(writer.setScale(row.scale));
        ASSERT_TRUE(writer.write(frames, row.interval, path)) << writer.errorString().toStdString();

        const DecodedAnimation decoded = DecodedAnimation::decode(path);
        ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
        EXPECT_EQ(decoded.codec, QStringLiteral("gif"));
        EXPECT_EQ(decoded.width, 256 * row.scale);
        EXPECT_EQ(decoded.height, 64 * row.scale);
        ASSERT_EQ(int(decoded.frames.size()), row.frames);
        for (int i = 0; i < row.frames; ++i) {
            SCOPED_TRACE(i);
            const DecodedFrame &got = decoded.frames[size_t(i)];
            EXPECT_EQ(got.startMs, gifStartMs(i, row.interval));
            // Durations are differences of rounded starts, so rounding never adds up: with 45 ms
            // they alternate between 50 and 40.
            EXPECT_EQ(got.durationMs, gifStartMs(i + 1, row.interval) - gifStartMs(i, row.interval));
            int wrong = 0;
            for (int y = 0; y < got.image.height(); ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(got.image.constScanLine(y));
                // Decoded row y comes from source row y / scale and column x / scale, so each
                // frame pixel must fill a scale-by-scale block unchanged.
                const auto *source =
                    reinterpret_cast<const QRgb *>(frames[size_t(i)].constScanLine(y / row.scale));
                for (int x = 0; x < got.image.width(); ++x)
                    wrong += (line[x] & 0xFFFFFF) != (shown(source[x / row.scale]) & 0xFFFFFF);
            }
            EXPECT_EQ(wrong, 0);
        }
        // Rounded starts can move the end a little: 5 frames of 45 ms end at 23 hundredths, 230 ms
        // against 225.
        EXPECT_NEAR(decoded.totalMs(), row.frames * row.interval, 5);
    }
}

TEST(AnimationWriter, GifFrameOfMoreThan256ColoursTakesTheNearestOf256OfItsOwnColours)
{
    QTemporaryDir dir;
    // 4096 colours cannot fit one table of 256, so this middle frame has to be reduced while its
    // neighbours have no more than 64 colours each.
    const QImage many = allColoursFrame();
    const std::vector<QImage> frames{bandedFrame(0), many, bandedFrame(2)};
    const QString path = dir.filePath(QStringLiteral("many.gif"));
    AnimationWriter writer(AnimationFormat::Gif);
    ASSERT_TRUE(writer.write(frames, 200, path)) << writer.errorString().toStdString();
    const DecodedAnimation decoded = DecodedAnimation::decode(path);
    ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
    ASSERT_EQ(decoded.frames.size(), 3u);

    const QImage &got = decoded.frames[1].image;
    QSet<QRgb> used;
    for (int y = 0; y < 64; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        for (int x = 0; x < 256; ++x)
            used.insert(line[x] | 0xFF000000u);
    }
    EXPECT_LE(used.size(), 256);
    EXPECT_GE(used.size(), 200); // the table is used, not a handful of colours
    auto distance = [](QRgb a, QRgb b) {
        const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
        return r * r + g * g + bl * bl;
    };
    // notOwn counts table colours off the 17-step grid, which are not device colours; notNearest
    // counts pixels for which some other colour in the table lies strictly closer to the source
    // pixel.
    int notOwn = 0, notNearest = 0;
    for (QRgb colour : used)
        notOwn += (qRed(colour) % 17) || (qGreen(colour) % 17) || (qBlue(colour) % 17);
    for (int y = 0; y < 64; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(got.constScanLine(y));
        const auto *source = reinterpret_cast<const QRgb *>(many.constScanLine(y));
        for (int x = 0; x < 256; ++x) {
            // Squared distance in RGB; a tie with another table colour is allowed, since only a
            // strictly smaller distance counts.
            const int mine = distance(line[x], source[x]);
            for (QRgb other : used) {
                if (distance(other, source[x]) < mine) {
                    ++notNearest;
                    break;
                }
            }
        }
    }
    EXPECT_EQ(notOwn, 0);
    EXPECT_EQ(notNearest, 0);

    // The frames around it keep their colours exactly.
    for (int i : {0, 2}) {
        int wrong = 0;
        for (int y = 0; y < 64; ++y) {
            const auto *line =
                reinterpret_cast<const QRgb *>(decoded.frames[size_t(i)].image.constScanLine(y));
            const auto *source = reinterpret_cast<const QRgb *>(frames[size_t(i)].constScanLine(y));
            for (int x = 0; x < 256; ++x)
                wrong += (line[x] & 0xFFFFFF) != (shown(source[x]) & 0xFFFFFF);
        }
        EXPECT_EQ(wrong, 0) << i;
    }
}

TEST(AnimationWriter, PaletteOfAFewColoursIsExactAndOfManyIsItsOwnColours)
{
    const QImage few = bandedFrame(3);
    const FramePalette exact(few);
    EXPECT_TRUE(exact.isExact());
    QSet<QRgb> distinct;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            distinct.insert(reinterpret_cast<const QRgb *>(few.constScanLine(y))[x] | 0xFF000000u);
    // Equal counts together with the round trip below show the exact palette holds each distinct
    // colour once and none besides.
    EXPECT_EQ(int(exact.colours().size()), distinct.size());
    for (QRgb colour : distinct)
        EXPECT_EQ(exact.colours()[exact.indexOf(colour)], colour);

    const FramePalette reduced(allColoursFrame());
    EXPECT_FALSE(reduced.isExact());
    // A reduced palette may hold fewer than MaxColours entries, never more.
    EXPECT_LE(reduced.colours().size(), size_t(FramePalette::MaxColours));
}

TEST(AnimationWriter, WebPHoldsEveryFrameLosslessAtTheInterval)
{
    QTemporaryDir dir;
    for (const GifCase row : {GifCase{6, 120, 1}, GifCase{4, 40, 2}}) {
        SCOPED_TRACE(row.interval);
        const QString path = dir.filePath(QStringLiteral("out.webp"));
        AnimationWriter writer(AnimationFormat::WebP);
        ASSERT_TRUE(writer.setScale(row.scale));
        ASSERT_TRUE(writer.write(sequence(row.frames, bandedFrame), row.interval, path))
            << writer.errorString().toStdString();
        // WebPAnimation::read parses the file bytes directly rather than going through FFmpeg.
        const WebPAnimation read = WebPAnimation::read(readAll(path));
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.canvasWidth, 256 * row.scale);
        EXPECT_EQ(read.canvasHeight, 64 * row.scale);
        EXPECT_EQ(read.loopCount, 0); // for ever
        // Unlike GIF, each duration equals the interval exactly, even 40 ms, with no rounding to
        // hundredths.
        EXPECT_EQ(read.durationsMs, std::vector<int>(size_t(row.frames), row.interval));
        EXPECT_TRUE(read.lossless);
    }
}

TEST(AnimationWriter, Mp4HoldsEveryFrameEnlargedAtTheInterval)
{
    QTemporaryDir dir;
    const int count = 8, interval = 125;
    const std::vector<QImage> frames = sequence(count, quarterFrame);
    for (int scale : {2, 4}) {
        SCOPED_TRACE(scale);
        const QString path = dir.filePath(QStringLiteral("out.mp4"));
        AnimationWriter writer(AnimationFormat::Mp4);
        ASSERT_TRUE(writer.setScale(scale));
        ASSERT_TRUE(writer.write(frames, interval, path)) << writer.errorString().toStdString();
        const DecodedAnimation decoded = DecodedAnimation::decode(path);
        ASSERT_TRUE(decoded.ok) << decoded.error.toStdString();
        EXPECT_EQ(decoded.codec, QStringLiteral("h264"));
        EXPECT_EQ(decoded.width, 256 * scale);
        EXPECT_EQ(decoded.height, 64 * scale);
        ASSERT_EQ(int(decoded.frames.size()), count);
        // At 125 ms the total of 8 frames is exactly 1000 ms; MP4 timing is checked exactly, not
        // within a margin.
        EXPECT_EQ(decoded.totalMs(), count * interval);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(decoded.frames[size_t(i)].startMs, i * interval);
            // Flat quarters survive the lossy code closely, in the right order.
            for (const QPoint centre : {QPoint(64, 16), QPoint(192, 16), QPoint(64, 48), QPoint(192, 48)}) {
                const QRgb want = shown(frames[size_t(i)].pixel(centre));
                const QRgb got = decoded.frames[size_t(i)].image.pixel(centre * scale);
                EXPECT_NEAR(qRed(got), qRed(want), 10);
                EXPECT_NEAR(qGreen(got), qGreen(want), 10);
                EXPECT_NEAR(qBlue(got), qBlue(want), 10);
            }
        }
    }
}

TEST(AnimationWriter, EveryFormatIsWrittenWithoutPrintingToTheTerminal)
{
    QTemporaryDir dir;
    const std::vector<QImage> frames = sequence(3, quarterFrame);
    for (const char *name : {"quiet.gif", "quiet.webp", "quiet.mp4"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        // All three names end in a known suffix, so the optional format is always set here.
        AnimationWriter writer(*AnimationWriter::formatForPath(path));
        // Only the write itself is captured, so anything the encoders print lands in printed.
        testing::internal::CaptureStderr();
        const bool written = writer.write(frames, 100, path);
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(written) << writer.errorString().toStdString();
        // The encoder's statistics ("frame I:", "kb/s:") went there before.
        EXPECT_EQ(printed, "");
    }
}

TEST(AnimationWriter, IntervalZeroGivesTheFirstFrameAlone)
{
    QTemporaryDir dir;
    const std::vector<QImage> frames = sequence(4, bandedFrame);
    const QString gif = dir.filePath(QStringLiteral("still.gif"));
    const QString mp4 = dir.filePath(QStringLiteral("still.mp4"));
    // An interval of 0 must give a single frame, the first one, for both formats.
    ASSERT_TRUE(AnimationWriter(AnimationFormat::Gif).write(frames, 0, gif));
    ASSERT_TRUE(AnimationWriter(AnimationFormat::Mp4).write(frames, 0, mp4));
    const DecodedAnimation fromGif = DecodedAnimation::decode(gif);
    ASSERT_EQ(fromGif.frames.size(), 1u);
    EXPECT_EQ(fromGif.frames[0].image.pixel(0, 0) & 0xFFFFFF, shown(frames[0].pixel(0, 0)) & 0xFFFFFF);
    const DecodedAnimation fromMp4 = DecodedAnimation::decode(mp4);
    ASSERT_EQ(fromMp4.frames.size(), 1u);
    // The lone MP4 frame lasts StillDuration rather than the zero interval.
    EXPECT_EQ(fromMp4.totalMs(), AnimationWriter::StillDuration);
}

TEST(AnimationWriter, DocumentIsWrittenAtItsIntervalWithProgress)
{
    QTemporaryDir dir;
    KbmFile document;
    for (int i = 0; i < 5; ++i)
        document.frames().append(bandedFrame(i));
    document.setInterval(60);
    AnimationWriter writer(AnimationFormat::Gif);
    std::vector<std::tuple<int, int, QString>> events;
    // Records every progress call so that the count, the order and the text can be checked
    // afterwards.
    writer.onProgress = [&events](int position, int maximum, const QString &text) {
        events.emplace_back(position, maximum, text);
    };
    const QString path = dir.filePath(QStringLiteral("doc.gif"));
    ASSERT_TRUE(writer.write(document, path));
    // One call per frame, with a position counting from 1 to the frame count.
    ASSERT_EQ(events.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(events[size_t(i)], std::make_tuple(i + 1, 5, QStringLiteral("Exporting animation...")));
    const DecodedAnimation decoded = DecodedAnimation::decode(path);
    ASSERT_EQ(decoded.frames.size(), 5u);
    // 60 ms is exactly 6 hundredths, so five frames add up to 300 ms with no rounding.
    EXPECT_EQ(decoded.totalMs(), 300);
}

TEST(AnimationWriter, FailedWriteLeavesTheEarlierFileAndSaysWhy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.gif"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    // A plain file named "file" makes "file/out.gif" impossible to create, because its folder
    // would have to be a file.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const struct {
        const char *what;
        std::vector<QImage> frames;
        QString target;
    } cases[] = {
        {"no frames", {}, path},
        {"frames of two sizes", {bandedFrame(0), QImage(128, 64, QImage::Format_RGB32)}, path},
        {"a null frame", {QImage()}, path},
        {"a folder that is a file", {bandedFrame(0)}, dir.filePath(QStringLiteral("file/out.gif"))},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        AnimationWriter writer(AnimationFormat::Gif);
        EXPECT_FALSE(writer.write(row.frames, 100, row.target));
        EXPECT_FALSE(writer.errorString().isEmpty());
        // After every failed case the earlier file still holds its old contents untouched.
        EXPECT_EQ(readAll(path), QByteArray("earlier"));
    }
    // Once all four cases have failed, the folder holds only the two files the test made, and no
    // other files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("file"), QStringLiteral("keep.gif")}));
}
