// The orientation a camera records in a WebP picture's EXIF chunk turns the picture upright.

#include "imaging/picturefile.h"
#include "support/testimages.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using vistrel::isPictureFile;
using vistrel::loadPictureFile;
using vistrel::test::storedPixelOf;

namespace {

/// A TIFF structure holding one directory with the EXIF orientation @p orientation.
QByteArray tiffWithOrientation(int orientation, bool bigEndian)
{
    QByteArray tiff = bigEndian ? QByteArray("MM\0\x2A\0\0\0\x08", 8) : QByteArray("II\x2A\0\x08\0\0\0", 8);
    const auto word = [&](quint32 value, int size) {
        for (int i = 0; i < size; ++i)
            tiff.append(char((value >> (bigEndian ? 8 * (size - 1 - i) : 8 * i)) & 0xFF));
    };
    word(2, 2);                              // two entries
    word(0x010F, 2), word(2, 2), word(4, 4); // Make, ASCII, 4 bytes in place
    tiff.append("Cam", 4);
    word(0x0112, 2), word(3, 2), word(1, 4); // Orientation, SHORT, one value
    word(quint32(orientation), 2), word(0, 2);
    word(0, 4); // no next directory
    return tiff;
}

/// A WebP chunk: its name, the size of its data, the data padded to an even size.
QByteArray webpChunk(const char *name, const QByteArray &data)
{
    QByteArray chunk(name, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(data.size()), size);
    chunk.append(size, 4).append(data);
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

/**
 * The simple WebP file @p plain (of a @p size picture) made an extended one
 * with an EXIF chunk holding @p exif, as cameras and phones write it.
 */
QByteArray withWebpExif(const QByteArray &plain, QSize size, const QByteArray &exif)
{
    QByteArray header(10, '\0');
    header[0] = 0x08;             // an EXIF chunk follows
    for (int i = 0; i < 3; ++i) { // the canvas's width and height less one, 24 bits each
        header[4 + i] = char(((size.width() - 1) >> (8 * i)) & 0xFF);
        header[7 + i] = char(((size.height() - 1) >> (8 * i)) & 0xFF);
    }
    const QByteArray body =
        QByteArray("WEBP") + webpChunk("VP8X", header) + plain.mid(12) + webpChunk("EXIF", exif);
    char riffSize[4];
    qToLittleEndian<quint32>(quint32(body.size()), riffSize);
    return QByteArray("RIFF") + QByteArray(riffSize, 4) + body;
}

TEST(WebpOrientation, EveryOrientationTurnsThePictureUpright)
{
    // Every pixel of its own colour, wider than high: any turn or mirror shows.
    QImage stored(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x)
            reinterpret_cast<QRgb *>(stored.scanLine(y))[x] =
                qRgb(40 * x + 20, 80 * y + 10, 200 - 10 * x * y);
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "webp");
    writer.setQuality(100); // lossless
    ASSERT_TRUE(writer.write(stored));
    ASSERT_TRUE(plain.startsWith("RIFF") && plain.mid(12, 4) == "VP8L") << "a simple lossless WebP";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Layout {
        const char *name;
        bool bigEndian;
        bool exifMarker; ///< the EXIF data starts with "Exif\0\0", as some writers put it
    };
    const Layout layouts[] = {{"II", false, false}, {"MM", true, false}, {"Exif MM", true, true}};
    for (const Layout &layout : layouts) {
        for (int orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(testing::Message() << layout.name << " orientation " << orientation);
            QByteArray exif = tiffWithOrientation(orientation, layout.bigEndian);
            if (layout.exifMarker)
                exif.prepend(QByteArray("Exif\0\0", 6));
            QFile file(dir.filePath(QStringLiteral("o%1-%2.webp").arg(orientation).arg(layout.name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(withWebpExif(plain, stored.size(), exif));
            file.close();

            ASSERT_TRUE(isPictureFile(file.fileName()));
            const QImage image = loadPictureFile(file.fileName());
            ASSERT_EQ(image.size(), orientation >= 5 ? stored.size().transposed() : stored.size());
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ASSERT_EQ(image.pixel(x, y),
                              stored.pixel(storedPixelOf(orientation, x, y, stored.width(), stored.height())))
                        << "at " << x << ", " << y;
        }
    }
}

} // namespace
