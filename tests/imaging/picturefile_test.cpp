// Reading pictures of every format by their content: pixels, orientation,
// transparency, reduced decoding of large photos, and refusals.

#include "format/devicecolours.h"
#include "imaging/openfilters.h"
#include "imaging/picturefile.h"
#include "imaging/resample.h"
#include "support/sharedcorpus.h"
#include "support/testimages.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QtEndian>

#include <libheif/heif.h>

#include <gtest/gtest.h>

#include <functional>

using vistrel::isPictureFile;
using vistrel::jpegReductionFor;
using vistrel::loadPictureFile;
using vistrel::resample;
using vistrel::resampleRegion;

using vistrel::test::allOpaque;
using vistrel::test::maxChannelDifference;
using vistrel::test::overBlack;
using vistrel::test::storedPixelOf;

namespace {

/// A 64 x 48 picture with a colour per quarter (large flat areas survive lossy formats).
QImage quarters()
{
    QImage image(64, 48, QImage::Format_RGB32);
    // Each quarter is 32 x 24 pixels: left of x 32 and above y 24 is red, left and below is green,
    // right and above is blue, right and below is near white, so only four colours occur.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] =
                x < 32 ? (y < 24 ? qRgb(200, 30, 30) : qRgb(30, 200, 30))
                       : (y < 24 ? qRgb(30, 30, 200) : qRgb(240, 240, 240));
    return image;
}

/// A 64 x 48 picture whose alpha and colours change across it (every alpha from 0 to 255 appears).
QImage translucent()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    // The alpha runs from 0 at the top-left to 255 at the bottom-right, because (y * 64 + x)
    // counts 0 to 3071 over the 3072 pixels. More pixels than levels means every level is hit. The
    // colours are masked to one byte, so x * y wraps, for example 40 * 30 = 1200 gives 176.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgba(
                (x * 4) & 0xFF, (y * 5 + 17) & 0xFF, (x * y) & 0xFF, (y * 64 + x) * 255 / (48 * 64 - 1));
    return image;
}

/// Mean difference over every channel of two pictures of the same size.
double meanChannelDifference(const QImage &a, const QImage &b)
{
    // Only red, green and blue are summed; alpha is ignored. The pixels are read over the size of
    // the first picture, so the second must be at least as large. Example: one channel off by 17
    // in a 10 x 10 picture gives 17 / 300.
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

/// A HEIC file of @p image written with libheif's HEVC encoder, turned by @p orientation on display.
bool writeHeic(const QString &path, const QImage &image,
               heif_orientation orientation = heif_orientation_normal)
{
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *picture = nullptr;
    // Each later step is chained with ok &&, so it runs only when every step before it succeeded;
    // the releases at the end still free whatever was allocated.
    bool ok =
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    ok = ok && heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                                 heif_chroma_interleaved_RGB, &picture)
                       .code == heif_error_Ok;
    ok = ok &&
         heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8).code ==
             heif_error_Ok;
    // The lossy quality and the pixels are set only when the encoder, the picture and its
    // interleaved 8-bit plane all exist.
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        int stride = 0;
        // The stride is the plane's byte count per row and may exceed width * 3, so each row is
        // addressed through it rather than packed.
        uint8_t *plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                uint8_t *p = plane + y * stride + x * 3;
                p[0] = uint8_t(qRed(c));
                p[1] = uint8_t(qGreen(c));
                p[2] = uint8_t(qBlue(c));
            }
        heif_encoding_options *options = heif_encoding_options_alloc();
        // The orientation is only recorded in the file for display, while the pixels stay as
        // stored; a reader that applies it shows the turned picture.
        options->image_orientation = orientation;
        ok = heif_context_encode_image(context, picture, encoder, options, nullptr).code == heif_error_Ok;
        heif_encoding_options_free(options);
        ok = ok &&
             heif_context_write_to_file(context, QFile::encodeName(path).constData()).code == heif_error_Ok;
    }
    // Both pointers start as null, so only what was actually created is released, whichever step
    // failed.
    if (picture)
        heif_image_release(picture);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return ok;
}

/// Runs the ffmpeg command; false (with its output in the failure) when it fails.
bool ffmpeg(const QStringList &arguments)
{
    QProcess process;
    // -nostdin keeps ffmpeg from waiting for input, -v error limits its output to errors, and -y
    // lets it overwrite an output file that already exists.
    process.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    // A run still going after two minutes counts as a failure, as does a nonzero exit code.
    // ADD_FAILURE marks the test failed but lets it continue, so each caller decides whether to
    // stop.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

/// @p bytes of a JPEG file with an Exif segment carrying @p orientation inserted after its start marker.
QByteArray withExifOrientation(const QByteArray &bytes, int orientation, bool bigEndian)
{
    // This is a TIFF header: the byte order mark, MM for big-endian or II for little-endian, then
    // 42 and the offset 8 of the first directory, which follows directly.
    QByteArray tiff = bigEndian ? QByteArray("MM\0\x2A\0\0\0\x08", 8) : QByteArray("II\x2A\0\x08\0\0\0", 8);
    // Appends @p value in the header's byte order, using @p size bytes.
    const auto word = [&](quint32 value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? 8 * (size - 1 - i) : 8 * i;
            tiff.append(char((value >> shift) & 0xFF));
        }
    };
    word(2, 2);                              // two entries
    word(0x010F, 2), word(2, 2), word(4, 4); // Make, ASCII, 4 bytes in place
    // The string "Cam" with its terminating zero is exactly four bytes, so it fits in the entry's
    // value field and needs no separate offset.
    tiff.append("Cam", 4);
    word(0x0112, 2), word(3, 2), word(1, 4); // Orientation, SHORT, one value
    // A single SHORT takes the first two bytes of the four-byte value field; the two zero bytes
    // fill the rest.
    word(quint32(orientation), 2), word(0, 2);
    word(0, 4); // no next directory
    // An Exif segment holds the identifier "Exif" and two zero bytes, followed by the TIFF
    // structure.
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The big-endian segment length counts its own two bytes and the payload, but not the marker.
    // Here the TIFF part is 8 + 2 + 2 * 12 + 4 = 38 bytes, the payload 44 and the length 46.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    // The first two bytes are the JPEG start-of-image marker, so the new segment becomes the first
    // one in the file.
    return bytes.left(2) + segment + payload + bytes.mid(2);
}

/// A photo-like picture: soft gradients, round shapes with sharp and soft edges, fine stripes.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.6, QColor(200, 170, 120));
    sky.setColorAt(1, QColor(60, 80, 40));
    painter.fillRect(image.rect(), sky);
    // Forty discs are placed at percentages (i * 37) % 100 and (i * 61) % 100 of the sides, with
    // radii from 2% to 11% of the width. Odd i keep the inner colour to 0.95 of the radius for a
    // sharp edge; even i blend from 0.5 for a soft one.
    for (int i = 0; i < 40; ++i) {
        const QPointF centre(width * ((i * 37) % 100) / 100.0, height * ((i * 61) % 100) / 100.0);
        const qreal radius = width * (0.02 + (i % 7) * 0.015);
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor::fromHsv((i * 47) % 360, 200, 250));
        glow.setColorAt(i % 2 ? 0.95 : 0.5, QColor::fromHsv((i * 47 + 30) % 360, 180, 120));
        glow.setColorAt(1, Qt::transparent);
        painter.setBrush(glow);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, radius, radius);
    }
    // For a width of 2048 the pen is about 3.6 pixels wide and the stripes start every 13 pixels,
    // from x 204 to below 682, each slanting 102 pixels over the lower half.
    painter.setPen(QPen(QColor(250, 250, 240), width / 800.0 + 1));
    for (int x = width / 10; x < width / 3; x += width / 200 + 3)
        painter.drawLine(x, height / 2, x + width / 20, height);
    painter.end();
    return image;
}

class PictureFile : public testing::Test {
protected:
    // Every helper writes into this temporary directory, so a directory that could not be created
    // stops the test before any file is written.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    QString write(const QString &name, const QImage &image, const char *format, int quality = -1)
    {
        QImageWriter writer(path(name), format);
        // A quality of -1 leaves the writer's default. A failed write is reported with EXPECT
        // rather than ASSERT, so the path is still returned and the test goes on.
        writer.setQuality(quality);
        EXPECT_TRUE(writer.write(image)) << name.toStdString() << ": " << writer.errorString().toStdString();
        return path(name);
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        // The QFile closes when it goes out of scope, so the bytes are written before the returned
        // path is used.
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QByteArray readBytes(const QString &file)
    {
        QFile input(file);
        EXPECT_TRUE(input.open(QIODevice::ReadOnly));
        return input.readAll();
    }

    /// A GIF of @p image written by ffmpeg with a colour table that holds its colours exactly.
    QString writeGif(const QString &name, const QImage &image)
    {
        // The source is written as PNG for ffmpeg to read. palettegen with stats_mode=full and no
        // reserved transparent entry, and paletteuse without dithering, keep the picture's few
        // colours exact. A failing ffmpeg is reported by ffmpeg() itself, and the path is returned
        // anyway.
        const QString png = write(name + ".source.png", image, "png");
        ffmpeg({"-i", png, "-filter_complex",
                "split[a][b];[a]palettegen=reserve_transparent=0:stats_mode=full[p];[b][p]paletteuse=dither="
                "none",
                "-f", "gif", path(name)});
        return path(name);
    }

    QTemporaryDir dir;
};

/// BMP file and info headers claiming @p width x @p height at 24 bits, without pixel data.
QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    // 54 bytes are the 14-byte file header and the 40-byte info header. The file size and the
    // pixel data offset are both 54, so the file claims pixels but holds none. The zero fill
    // leaves compression at 0.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(54, bytes.data() + 2);
    qToLittleEndian<quint32>(54, bytes.data() + 10);
    qToLittleEndian<quint32>(40, bytes.data() + 14);
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    // A negative height in a BMP means its rows are stored top to bottom.
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(24, bytes.data() + 28);
    return bytes;
}

/// @p jpeg with the frame size in its SOF0 segment replaced by @p width x @p height.
QByteArray withJpegSize(QByteArray jpeg, quint16 width, quint16 height)
{
    // Only the first SOF0 marker is changed. After the marker come two length bytes and one
    // precision byte, then the big-endian height at +5 and the width at +7. Without SOF0 the
    // result is empty.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return QByteArray();
    qToBigEndian<quint16>(height, jpeg.data() + sof + 5);
    qToBigEndian<quint16>(width, jpeg.data() + sof + 7);
    return jpeg;
}

} // namespace

TEST_F(PictureFile, EveryFormatIsReadByItsContentWithItsPixels)
{
    const QImage picture = quarters();
    // The same picture through Qt's JPEG reader: the program's own JPEG decoder must agree with it.
    const QString jpeg = write("photo.jpg", picture, "jpeg", 90);
    // Qt's own decode of the same JPEG is the reference, so the jpeg case is checked with a
    // tolerance of 0.
    QImageReader qtJpeg(jpeg);
    const QImage qtDecoded = qtJpeg.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(qtDecoded.isNull());

    struct Case {
        const char *format;
        std::function<QString()> make; ///< writes the file and returns its path
        QImage expected;
        int tolerance; ///< per channel
    };
    // HEIC is encoded lossily with HEVC at quality 95, hence its tolerance of 12 per channel;
    // every other case must match exactly.
    const Case cases[] = {
        {"bmp", [&] { return write("p.bmp", picture, "bmp"); }, picture, 0},
        {"png", [&] { return write("p.png", picture, "png"); }, picture, 0},
        {"tiff", [&] { return write("p.tif", picture, "tiff"); }, picture, 0},
        {"webp", [&] { return write("p.webp", picture, "webp", 100); }, picture, 0},
        {"gif", [&] { return writeGif("p.gif", picture); }, picture, 0},
        {"jpeg", [&] { return jpeg; }, qtDecoded, 0},
        {"heic", [&] { return writeHeic(path("p.heic"), picture) ? path("p.heic") : QString(); }, picture,
         12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const QString file = c.make();
        // The heic case returns an empty path when writeHeic fails, and that stops the case here.
        ASSERT_FALSE(file.isEmpty());
        // Under its own name, under another picture format's name and under no known name.
        const QString misnamed = path(QStringLiteral("misnamed-%1.jpg").arg(QLatin1String(c.format)));
        const QString unnamed = path(QStringLiteral("unnamed-%1").arg(QLatin1String(c.format)));
        ASSERT_TRUE(QFile::copy(file, misnamed) && QFile::copy(file, unnamed));
        for (const QString &name : {file, misnamed, unnamed}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(isPictureFile(name));
            const QImage image = loadPictureFile(name);
            ASSERT_EQ(image.format(), QImage::Format_RGB32);
            ASSERT_EQ(image.size(), c.expected.size());
            EXPECT_LE(maxChannelDifference(image, c.expected), c.tolerance);
        }
    }
}

TEST_F(PictureFile, TransparencyIsComposedOverBlack)
{
    const QImage picture = translucent();
    // The expected picture is the same translucent picture composed over black, and it must match
    // exactly in each format that keeps alpha.
    const QImage expected = overBlack(picture);
    struct Case {
        const char *format;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"png", [&] { return write("a.png", picture, "png"); }},
        {"tiff", [&] { return write("a.tiff", picture, "tiff"); }},
        {"webp", [&] { return write("a.webp", picture, "webp", 100); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        const QImage image = loadPictureFile(c.make());
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_TRUE(allOpaque(image));
        EXPECT_EQ(maxChannelDifference(image, expected), 0);
    }
}

TEST_F(PictureFile, AnimatedGifGivesItsFirstFrame)
{
    // Three frames of the coded test picture in other colours; only the first is read.
    const QString first = write("f1.png", quarters(), "png");
    // The second frame is mirrored both ways and the third only left to right, so any frame but
    // the first would differ from quarters().
    write("f2.png", quarters().mirrored(true, true), "png");
    write("f3.png", quarters().mirrored(true, false), "png");
    ASSERT_TRUE(ffmpeg({"-framerate", "5", "-i", path("f%d.png"), "-filter_complex",
                        "split[a][b];[a]palettegen=reserve_transparent=0:stats_mode=full[p];[b][p]paletteuse="
                        "dither=none",
                        "-f", "gif", path("anim.gif")}));
    QImageReader reader(path("anim.gif"));
    // With fewer than two frames the first-frame check would prove nothing.
    ASSERT_GE(reader.imageCount(), 2) << "the test GIF should be animated";
    const QImage image = loadPictureFile(path("anim.gif"));
    ASSERT_EQ(image.size(), quarters().size());
    EXPECT_EQ(maxChannelDifference(image, quarters()), 0);
}

TEST_F(PictureFile, TheCamerasOrientationIsApplied)
{
    // A picture of 16 x 8 blocks of 8 x 8 pixels, each block its own colour, so
    // JPEG keeps each block's colour and any turn or mirror shows.
    QImage stored(128, 64, QImage::Format_RGB32);
    // Each 8 x 8 block has red bx * 16, green by * 32 and blue 255 - 8 * (bx + by). Block (3, 2),
    // for example, is 48, 64, 215.
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            stored.setPixel(x, y, qRgb(x / 8 * 16, y / 8 * 32, 255 - x / 8 * 8 - y / 8 * 8));
    const QByteArray plain = readBytes(write("plain.jpg", stored, "jpeg", 95));
    // The program's own decode of the unturned file is the reference. The Exif segment leaves the
    // compressed data unchanged, so the turned decodes must match it exactly, whatever the JPEG
    // loss.
    const QImage decoded = loadPictureFile(path("plain.jpg"));
    ASSERT_EQ(decoded.size(), stored.size());

    // All eight Exif orientations are written in both TIFF byte orders.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << (bigEndian ? " MM" : " II"));
            const QString file = writeBytes(QStringLiteral("o%1%2.jpg").arg(orientation).arg(bigEndian),
                                            withExifOrientation(plain, orientation, bigEndian));
            const QImage image = loadPictureFile(file);
            // Orientations 5 to 8 turn the picture a quarter turn, so its width and height swap.
            const bool turned = orientation >= 5;
            ASSERT_EQ(image.size(), turned ? stored.size().transposed() : stored.size());
            int wrong = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // storedPixelOf gives the stored pixel that shows at (x, y) under this
                    // orientation.
                    const QPoint source = storedPixelOf(orientation, x, y, stored.width(), stored.height());
                    wrong += image.pixel(x, y) != decoded.pixel(source) ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0);
        }
    }

    // A phone photo recorded turned: libheif turns it upright.
    const QImage portrait = quarters();
    // A quarter turn clockwise is Exif orientation 6, which is why the expected picture below is
    // built with storedPixelOf(6, ...).
    ASSERT_TRUE(writeHeic(path("turned.heic"), portrait, heif_orientation_rotate_90_cw));
    const QImage heic = loadPictureFile(path("turned.heic"));
    ASSERT_EQ(heic.size(), portrait.size().transposed());
    QImage expected(heic.size(), QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y,
                              portrait.pixel(storedPixelOf(6, x, y, portrait.width(), portrait.height())));
    // The tolerance of 12 allows for the lossy HEVC encoding.
    EXPECT_LE(maxChannelDifference(heic, expected), 12);
}

TEST(JpegReduction, LargestKeepingTwiceThePlacedSize)
{
    struct Case {
        QSize stored, placed;
        int reduction;
    };
    // The reduction is the largest of 8, 4, 2 and 1 for which stored / reduction, unrounded, is at
    // least twice the placed size on both sides. 4000 / 8 = 500 and 3000 / 8 = 375 hold 250 x 187,
    // so the first case gives 8. For 3999, 499.875 falls short of 500, so 4. For 1023 x 767, 511.5
    // is below 512, so 1. An empty placed or stored size gives 1.
    const Case cases[] = {
        {{4000, 3000}, {250, 187}, 8},
        {{4000, 3000}, {256, 64}, 4},
        {{4000, 3000}, {500, 375}, 4},
        {{4000, 3000}, {501, 375}, 2},
        {{4000, 3000}, {1000, 750}, 2},
        {{4000, 3000}, {1001, 64}, 1},
        {{4000, 3000}, {2000, 1500}, 1},
        {{4000, 3000}, {9000, 100}, 1},
        {{4000, 3000}, {}, 1},
        {{4004, 3000}, {256, 64}, 4},
        {{4032, 3024}, {252, 64}, 8},
        {{4032, 3024}, {256, 64}, 4},
        {{1920, 1080}, {256, 64}, 2},
        {{3000, 4000}, {64, 256}, 4},
        {{16, 16}, {2, 2}, 4},
        {{}, {256, 64}, 1},
        // Sides that the reduction does not divide: the unrounded reduced side counts.
        {{4001, 3000}, {256, 64}, 4},
        {{1920, 1081}, {256, 64}, 2},
        {{4001, 3001}, {250, 187}, 8},
        {{3999, 3000}, {250, 187}, 4},
        {{2047, 1535}, {128, 96}, 4},
        {{2049, 1537}, {128, 96}, 8},
        {{2049, 1537}, {128, 97}, 4},
        {{1023, 767}, {256, 64}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(jpegReductionFor(c.stored, c.placed), c.reduction)
            << c.stored.width() << "x" << c.stored.height() << " to " << c.placed.width() << "x"
            << c.placed.height();
}

TEST_F(PictureFile, LargePhotosDecodeReducedWithinOneLevelOfAFullDecode)
{
    struct Case {
        QSize placed;
        QSize decoded; ///< the reduced size the rule gives, each side rounded up
    };
    struct Photo {
        QSize stored;
        std::vector<Case> cases;
    };
    // The decoded side is the stored side divided by the reduction and rounded up. 2049 / 8 =
    // 256.125 gives 257, and 1531 / 4 = 382.75 gives 383.
    const Photo photos[] = {
        {{2048, 1536},
         {
             {{128, 96}, {256, 192}},   // 1/8
             {{256, 64}, {512, 384}},   // 1/4
             {{300, 64}, {1024, 768}},  // 1/2
             {{512, 384}, {1024, 768}}, // 1/2
             {{513, 64}, {2048, 1536}}, // too wide to reduce
         }},
        // One pixel off a multiple of 8: the last block of each side is partial.
        {{2049, 1537},
         {
             {{128, 96}, {257, 193}},    // 1/8
             {{256, 64}, {513, 385}},    // 1/4
             {{300, 64}, {1025, 769}},   // 1/2
             {{512, 64}, {1025, 769}},   // 1/2
             {{1025, 64}, {2049, 1537}}, // too wide to reduce
         }},
        {{2047, 1535},
         {
             {{127, 95}, {256, 192}},  // 1/8
             {{128, 96}, {512, 384}},  // 1/4
             {{256, 64}, {1024, 768}}, // 1/2
         }},
        {{2045, 1531}, {{{127, 95}, {256, 192}}, {{200, 150}, {512, 383}}}},
    };
    for (const Photo &photo : photos) {
        SCOPED_TRACE(testing::Message() << photo.stored.width() << "x" << photo.stored.height());
        const QString file = write(QStringLiteral("photo%1.jpg").arg(photo.stored.width()),
                                   photoLike(photo.stored.width(), photo.stored.height()), "jpeg", 90);
        // The full decode is the reference each reduced decode is measured against.
        const QImage full = loadPictureFile(file);
        ASSERT_EQ(full.size(), photo.stored);
        for (const Case &c : photo.cases) {
            SCOPED_TRACE(testing::Message() << c.placed.width() << "x" << c.placed.height());
            const QImage reduced = loadPictureFile(file, c.placed);
            ASSERT_EQ(reduced.size(), c.decoded);
            // The frame the display shows: 16 levels a channel.
            const QImage fromReduced = vistrel::toDeviceColours(vistrel::resample(reduced, c.placed));
            const QImage fromFull = vistrel::toDeviceColours(vistrel::resample(full, c.placed));
            // 17 is one step of 16 levels, 255 / 15. The mean bound of 0.85 means fewer than one
            // channel value in 20 may be off by that step.
            EXPECT_LE(maxChannelDifference(fromReduced, fromFull), 17) << "at most one level of 16";
            EXPECT_LT(meanChannelDifference(fromReduced, fromFull), 17 * 0.05)
                << "one level in at most 1 of 20";
        }
    }
}

TEST_F(PictureFile, WhatNoReaderTakesGivesANullImage)
{
    const QByteArray png = readBytes(write("whole.png", quarters(), "png"));
    const QByteArray jpg = readBytes(write("whole.jpg", quarters(), "jpeg"));
    const QByteArray bmp = readBytes(write("whole.bmp", quarters(), "bmp"));
    const QByteArray webp = readBytes(write("whole.webp", quarters(), "webp"));
    ASSERT_TRUE(writeHeic(path("whole.heic"), quarters()));
    const QByteArray heic = readBytes(path("whole.heic"));
    struct Case {
        const char *name;
        QByteArray bytes;
        bool recognised; ///< the start looks like a picture although the whole is broken
    };
    // recognised marks files whose first bytes look like a picture although the file as a whole
    // cannot be decoded; isPictureFile must accept those and reject the rest.
    const Case cases[] = {
        {"empty.png", QByteArray(), false},
        {"text.jpg", QByteArray(500, 'j'), false},
        {"header-only.bmp", bmp.left(54), true},
        {"cut.png", png.left(png.size() / 2), true},
        {"no-image-data.jpg", jpg.left(20), true},
        {"cut.webp", webp.left(40), true},
        {"cut.heic", heic.left(heic.size() / 2), true},
        {"only-ftyp.heic", heic.left(32), true},
        {"huge.bmp", bmpHeaderOnly(30000, 30000), true},
        {"huge-upside.bmp", bmpHeaderOnly(20000, -15000), true},
        {"above-qt-limit.bmp", bmpHeaderOnly(12000, 12000), true},
        {"huge.jpg", withJpegSize(jpg, 60000, 60000), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeBytes(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(isPictureFile(file), c.recognised);
        EXPECT_TRUE(loadPictureFile(file).isNull());
        // The reduced decode path is checked on the same bytes, since it reads the files
        // differently.
        EXPECT_TRUE(loadPictureFile(file, QSize(256, 64)).isNull());
    }
    // A file that does not exist is neither recognised nor loaded.
    EXPECT_FALSE(isPictureFile(path("missing.png")));
    EXPECT_TRUE(loadPictureFile(path("missing.png")).isNull());
}

TEST_F(PictureFile, MoviesAreNoPictures)
{
    // An MP4 starts with a file-type box like HEIC; an AVI with RIFF like WebP.
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-frames:v", "3", "-pix_fmt",
                        "yuv420p", path("clip.mp4")}));
    ASSERT_TRUE(ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5", "-frames:v", "3", "-c:v", "mjpeg",
                        path("clip.avi")}));
    // Both clips must be refused as pictures even though their first bytes resemble HEIC and WebP
    // files.
    for (const char *name : {"clip.mp4", "clip.avi"}) {
        EXPECT_FALSE(isPictureFile(path(QLatin1String(name)))) << name;
        EXPECT_TRUE(loadPictureFile(path(QLatin1String(name))).isNull()) << name;
    }
}

TEST_F(PictureFile, APhotoOfFortyEightMegapixelsLoads)
{
    // Beyond the image reader's default allocation limit, well within what
    // the program accepts.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    // 8000 x 6000 at four bytes a pixel is 192,000,000 bytes. A single flat colour keeps the check
    // simple; JPEG may move green by a few levels, hence the tolerance of 3.
    photo.fill(qRgb(90, 140, 200));
    const QImage image = loadPictureFile(write("big.jpg", photo, "jpeg"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(8000, 6000));
    EXPECT_NEAR(qGreen(image.pixel(4000, 3000)), 140, 3);
}

TEST(PictureCorpus, ThirdPartyBitmapsAndJpegsDecodeOrFailCleanly)
{
    const QString corpus = vistrel::test::SharedCorpus::path();
    if (corpus.isNull())
        GTEST_SKIP() << "NOTE: third-party corpus not found (looked in "
                     << vistrel::test::SharedCorpus::searched().toStdString() << "); robustness not checked";

    // Good bitmaps must decode; every other file only must not crash.
    int good = 0;
    // Each bitmap in this folder must decode to RGB32, and there must be more than 20 of them.
    for (QDirIterator it(corpus + "/bmpsuite/g", {"*.bmp"}, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        const QImage image = loadPictureFile(file);
        EXPECT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << file.toStdString();
        ++good;
    }
    EXPECT_GT(good, 20);

    int rejected = 0, total = 0;
    // The refused bad bitmaps are only counted and printed, never asserted; the files just must
    // not crash the decoder.
    for (QDirIterator it(corpus + "/bmpsuite/b", {"*.bmp"}, QDir::Files); it.hasNext(); ++total)
        rejected += loadPictureFile(it.next()).isNull() ? 1 : 0;
    std::printf("bmpsuite b/: %d of %d bad bitmaps refused\n", rejected, total);
    // These folders are read only to show that the decoder survives them; the results are
    // discarded.
    for (const char *folder : {"/bmpsuite/q", "/bmpsuite/x", "/file-scraper/tests/data/image_bmp"})
        for (QDirIterator it(corpus + folder, QDir::Files); it.hasNext();)
            loadPictureFile(it.next());

    // Every JPEG, full and reduced; the reference ones must decode, and like Qt's reader.
    int jpegs = 0;
    for (QDirIterator it(corpus, {"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); ++jpegs) {
        const QString file = it.next();
        const QImage image = loadPictureFile(file);
        // The reduced decode is run for robustness only, and its result is discarded.
        loadPictureFile(file, QSize(16, 16));
        if (!image.isNull()) {
            EXPECT_EQ(image.format(), QImage::Format_RGB32) << file.toStdString();
        }
        // The reference images must decode, and match Qt's reader exactly once Qt applies their
        // orientation.
        if (file.contains("/libjpeg-turbo/testimages/testorig")) {
            ASSERT_FALSE(image.isNull()) << file.toStdString();
            QImageReader qt(file);
            qt.setAutoTransform(true);
            EXPECT_EQ(image, qt.read().convertToFormat(QImage::Format_RGB32)) << file.toStdString();
        }
    }
    EXPECT_GT(jpegs, 100);
}

TEST(OpenFilters, AllFirstThenTheOldEntriesThenOnePerFormat)
{
    struct Case {
        QString filter;
        QString all;              ///< the first entry's description starts with it
        QStringList leading;      ///< the entries after "All", in order
        QStringList furtherNames; ///< patterns some later entry must hold
    };
    const Case cases[] = {
        {vistrel::pictureOpenFilter(),
         "All pictures (",
         {"PCX Image (*.pcx)", "*.pcx", "Bitmaps (*.bmp)", "*.bmp", "JPEG-Graphic (*.jpg)", "*.jpg",
          "JPEG-Graphic (*.jpeg)", "*.jpeg"},
         {"*.png", "*.gif", "*.webp", "*.tif", "*.tiff", "*.heic", "*.heif", "*.tga", "*.sgi", "*.ras",
          "*.xwd", "*.qoi"}},
        {vistrel::movieOpenFilter(),
         "All movies (",
         {"AVI-Movie (*.avi)", "*.avi"},
         {"*.mp4", "*.mov", "*.mkv", "*.webm", "*.ts", "*.gif", "*.webp"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.all.toStdString());
        // A filter alternates descriptions and pattern lists, separated by '|', so the parts must
        // come in pairs; the patterns within one entry are separated by ';'.
        const QStringList parts = c.filter.split('|');
        ASSERT_EQ(parts.size() % 2, 0);
        EXPECT_TRUE(parts[0].startsWith(c.all)) << parts[0].toStdString();
        // leading holds description and pattern pairs in order, so the entries right after the All
        // pair must equal them exactly.
        EXPECT_EQ(parts.mid(2, c.leading.size()), c.leading);
        // Every pattern of every entry is in "All", and each entry names its patterns.
        const QStringList all = parts[1].split(';');
        QStringList later;
        for (qsizetype i = 2; i < parts.size(); i += 2) {
            const QStringList patterns = parts[i + 1].split(';');
            for (const QString &pattern : patterns) {
                EXPECT_TRUE(all.contains(pattern)) << pattern.toStdString();
                EXPECT_TRUE(parts[i].contains(pattern)) << parts[i].toStdString();
            }
            // Only entries after the leading ones count toward furtherNames, so a name found only
            // among the leading entries does not pass.
            if (i >= 2 + c.leading.size())
                later << patterns;
        }
        for (const QString &name : c.furtherNames)
            EXPECT_TRUE(later.contains(name)) << name.toStdString();
    }
}

TEST_F(PictureFile, TheHeaderTellsTheSizeOfEveryFormat)
{
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(qRgb(30, 90, 150));
    struct Case {
        const char *format;
        QString file;
        QSize size;
    };
    // A text file and a missing file must give an empty size rather than a guess.
    std::vector<Case> cases = {
        {"bmp", write("s.bmp", picture, "bmp"), QSize(120, 80)},
        {"png", write("s.png", picture, "png"), QSize(120, 80)},
        {"jpeg", write("s.jpg", picture, "jpeg"), QSize(120, 80)},
        {"webp", write("s.webp", picture, "webp"), QSize(120, 80)},
        {"text", writeBytes("s.txt", QByteArray(300, 't')), QSize()},
        {"missing", path("none.png"), QSize()},
    };
    // HEIC is added only after writeHeic has succeeded, so a failed encode stops the test instead
    // of being read as a missing size.
    ASSERT_TRUE(writeHeic(path("s.heic"), picture));
    cases.push_back({"heic", path("s.heic"), QSize(120, 80)});
    for (const Case &c : cases)
        EXPECT_EQ(vistrel::pictureFileSize(c.file), c.size) << c.format;
}
