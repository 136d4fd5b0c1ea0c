// HEIF files are taken by their file-type box: those of the general image
// brand "mif1" too, while movies and image sequences in the same kind of box are not.

#include "imaging/heifreader.h"
#include "imaging/picturefile.h"
#include "support/testimages.h"

#include <QFile>
#include <QTemporaryDir>

#include <libheif/heif.h>

#include <gtest/gtest.h>

using vistrel::isPictureFile;
using vistrel::loadPictureFile;
using vistrel::looksLikeHeif;
using vistrel::pictureFileSize;

namespace {

/// @p image (opaque) encoded by libheif's HEVC encoder; empty on failure.
QByteArray encodedHeic(const QImage &image)
{
    // The context, encoder and image are released at the end whatever happened; encoder and
    // picture start null so that only the handles actually obtained are released.
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *picture = nullptr;
    // The && chain stops at the first call that does not return heif_error_Ok. Encoder lookup,
    // image creation and plane addition run in that order, each only while the previous one
    // succeeded, and any later handle stays null.
    bool ok =
        heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok &&
        heif_image_create(image.width(), image.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          &picture)
                .code == heif_error_Ok &&
        heif_image_add_plane(picture, heif_channel_interleaved, image.width(), image.height(), 8).code ==
            heif_error_Ok;
    QByteArray bytes;
    if (ok) {
        // HEVC is lossy even at quality 95, which is why the read-back check below allows each
        // channel to differ by up to 12.
        heif_encoder_set_lossy_quality(encoder, 95);
        int stride = 0;
        // The stride is the plane's byte length per row and may exceed width * 3, so each row is
        // addressed as plane + y * stride rather than as packed rows.
        uint8_t *plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Three bytes per pixel in R, G, B order, matching the interleaved RGB chroma the
                // image was created with; the QRgb alpha is dropped, so the input must be opaque.
                uint8_t *p = plane + y * stride + x * 3;
                p[0] = uint8_t(qRed(line[x]));
                p[1] = uint8_t(qGreen(line[x]));
                p[2] = uint8_t(qBlue(line[x]));
            }
        }
        // Version 1 writer whose callback appends each chunk libheif hands it to the QByteArray
        // passed as the user pointer; returning heif_error_Ok lets writing go on.
        heif_writer writer{1, [](heif_context *, const void *data, size_t size, void *target) {
                               static_cast<QByteArray *>(target)->append(static_cast<const char *>(data),
                                                                         qsizetype(size));
                               return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                           }};
        // Encoding adds the image to the context, and writing then serialises the whole file
        // through the writer into bytes; if encoding fails, writing is skipped.
        ok = heif_context_encode_image(context, picture, encoder, nullptr, nullptr).code == heif_error_Ok &&
             heif_context_write(context, &writer, &bytes).code == heif_error_Ok;
    }
    if (picture)
        heif_image_release(picture);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    // On any failure, any partly written bytes are discarded, so the ftyp check below fails on the
    // empty result.
    return ok ? bytes : QByteArray();
}

/// A file-type box of main brand @p brand with the compatible brands @p compatible (four letters each).
QByteArray fileTypeBox(const char *brand, const QByteArray &compatible)
{
    // The layout is a 4-byte big-endian size, "ftyp", the 4-letter main brand, a zero minor
    // version, then the compatible brands. For "mif1heic" that gives 8 + 4 + 4 + 8 = 24 bytes.
    QByteArray box =
        QByteArray("\0\0\0\0ftyp", 8) + QByteArray(brand, 4) + QByteArray("\0\0\0\0", 4) + compatible;
    // Only the lowest size byte is set and the other three stay zero, so a box must stay under 256
    // bytes; "isomiso2avc1mp41" gives 32.
    box[3] = char(box.size());
    // An 8-byte empty "free" box follows, so each head holds more than the file-type box alone.
    return box + QByteArray("\0\0\0\x08"
                            "free",
                            8);
}

TEST(HeifBrand, GeneralImageBrandIsReadAndOtherBoxesAreNot)
{
    QImage picture(40, 24, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            reinterpret_cast<QRgb *>(picture.scanLine(y))[x] =
                x < 20 ? (y < 12 ? qRgb(200, 30, 30) : qRgb(30, 200, 30)) : qRgb(30, 30, 200);
    const QByteArray heic = encodedHeic(picture);
    // Bytes 4 to 11 are the box type "ftyp" followed by the main brand.
    ASSERT_EQ(heic.mid(4, 8), "ftypheic") << "libheif writes the HEVC image brand first";
    // The same file under the general image brand, as libheif's own example files are.
    QByteArray mif1 = heic;
    // Only the main brand at offset 8 changes; the compatible brands and the coded image stay as
    // libheif wrote them.
    mif1.replace(8, 4, "mif1");
    // The assertion pins libheif's own answer for this brand at maybe, the case whose reading the
    // rest of the test checks.
    ASSERT_EQ(heif_check_filetype(reinterpret_cast<const uint8_t *>(mif1.constData()), int(mif1.size())),
              heif_filetype_maybe);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("general.heif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mif1);
    // Closing flushes the bytes to disk before the file is probed and read by path.
    file.close();
    EXPECT_TRUE(isPictureFile(path));
    EXPECT_EQ(pictureFileSize(path), picture.size());
    const QImage image = loadPictureFile(path);
    ASSERT_EQ(image.size(), picture.size());
    // Up to 12 per channel is allowed for the loss of HEVC coding.
    EXPECT_LE(vistrel::test::maxChannelDifference(image, picture), 12);

    struct Case {
        const char *name;
        QByteArray head;
        bool heif;
    };
    // Image brands are accepted, including AVIF and a general image with no codec brand. Movie
    // brands are refused even when they list mif1 as compatible, as are an image sequence and a
    // first box that is not ftyp, although it holds the same brand letters.
    const Case cases[] = {
        {"HEVC image", fileTypeBox("heic", "mif1heic"), true},
        {"general image", fileTypeBox("mif1", "mif1heic"), true},
        {"general image, no codec named", fileTypeBox("mif1", "mif1"), true},
        {"AVIF image", fileTypeBox("avif", "mif1avif"), true},
        {"MP4 movie", fileTypeBox("isom", "isomiso2avc1mp41"), false},
        {"MP4 movie naming the image brand", fileTypeBox("mp42", "mp42mif1"), false},
        {"QuickTime movie", fileTypeBox("qt  ", "qt  "), false},
        {"HEIF image sequence", fileTypeBox("msf1", "msf1hevc"), false},
        {"no file-type box",
         QByteArray("\0\0\0\x10"
                    "moovmif1heic",
                    16),
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the head bytes are given, so the decision rests on the file-type box alone.
        EXPECT_EQ(looksLikeHeif(c.head), c.heif);
    }

    // A general image file cut short is recognised and refused cleanly.
    const QString cut = dir.filePath(QStringLiteral("cut.heif"));
    QFile cutFile(cut);
    ASSERT_TRUE(cutFile.open(QIODevice::WriteOnly));
    // Half the file keeps the file-type box whole, so it is still recognised, but decoding it must
    // give a null image.
    cutFile.write(mif1.left(mif1.size() / 2));
    cutFile.close();
    EXPECT_TRUE(isPictureFile(cut));
    EXPECT_TRUE(loadPictureFile(cut).isNull());
}

} // namespace
