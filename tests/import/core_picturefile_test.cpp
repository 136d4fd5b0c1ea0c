/*
 * Checks that loadPictureFile picks its decoder from the file's extension alone: bmp and pcx are
 * read as bitmaps, jpg and jpeg as JPEG, and anything else is refused. Every picture that loads
 * comes back as opaque RGB32. Every failure gives a null image: content that does not match the
 * extension, truncated or empty files, missing files and huge declared sizes. The fixture writes
 * sources into a temporary directory, and realPcx and bmpHeaderOnly build raw files byte by byte.
 * An optional third-party corpus checks that decoding is robust when it can be found.
 */
#include "import/picturefile.h"
#include "support/SharedCorpus.h"
#include "support/TestImages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using vistrel::loadPictureFile;
using vistrel::PictureKind;
using vistrel::pictureKindOf;

using vistrel::test::allOpaque;

namespace {

// Fixture owning a temporary directory per test, with helpers that write an image in a named Qt
// format or raw bytes and return the path.
class PictureFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    /// A 40 x 30 picture with a colour per quarter (large flat areas survive JPEG).
    static QImage quarters()
    {
        // The left half is red above row 15 and green below it. The right half is blue above and
        // light grey (240) below.
        QImage image(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] =
                    x < 20 ? (y < 15 ? qRgb(200, 30, 30) : qRgb(30, 200, 30))
                           : (y < 15 ? qRgb(30, 30, 200) : qRgb(240, 240, 240));
        return image;
    }

    QString write(const QString &name, const QImage &image, const char *format)
    {
        QImageWriter writer(path(name), format);
        EXPECT_TRUE(writer.write(image)) << name.toStdString();
        return path(name);
    }

    // Raw bytes let tests create empty, truncated or invalid files. A failed open is only an
    // EXPECT failure, and the path is returned either way.
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QTemporaryDir dir;
};

/// A 4 x 4 8-bit, 3-plane PCX file with run-length data, as a paint program writes it.
QByteArray realPcx()
{
    // Fields left unset stay zero, including xmin and ymin, so xmax = ymax = 3 describes 4 x 4
    // pixels.
    QByteArray bytes(128, '\0');
    bytes[0] = 0x0A;                                // manufacturer
    bytes[1] = 5;                                   // version
    bytes[2] = 1;                                   // run-length encoding
    bytes[3] = 8;                                   // bits per pixel and plane
    qToLittleEndian<quint16>(3, bytes.data() + 8);  // xmax
    qToLittleEndian<quint16>(3, bytes.data() + 10); // ymax
    qToLittleEndian<quint16>(72, bytes.data() + 12);
    qToLittleEndian<quint16>(72, bytes.data() + 14);
    bytes[65] = 3;                                  // planes
    qToLittleEndian<quint16>(4, bytes.data() + 66); // bytes per line
    qToLittleEndian<quint16>(1, bytes.data() + 68); // colour palette
    // Four rows of three planes make 12 scan lines of 4 bytes each. 0xC4 is a run byte whose low
    // six bits give the count 4, and the value 0x80 follows it.
    for (int line = 0; line < 4 * 3; ++line)
        bytes.append(char(0xC4)).append(char(0x80)); // four bytes of 0x80
    return bytes;
}

/// BMP file and info headers claiming @p width x @p height at 24 bits, without pixel data.
QByteArray bmpHeaderOnly(qint32 width, qint32 height)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header. Both the file size and
    // the pixel-data offset are 54, so the headers promise pixels that never follow. A negative
    // height marks rows stored top-down.
    QByteArray bytes(54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    qToLittleEndian<quint32>(54, bytes.data() + 2);
    qToLittleEndian<quint32>(54, bytes.data() + 10);
    qToLittleEndian<quint32>(40, bytes.data() + 14);
    qToLittleEndian<qint32>(width, bytes.data() + 18);
    qToLittleEndian<qint32>(height, bytes.data() + 22);
    qToLittleEndian<quint16>(1, bytes.data() + 26);
    qToLittleEndian<quint16>(24, bytes.data() + 28);
    return bytes;
}

} // namespace

// Only the last suffix of the last path component counts, ignoring case. "a.b.jpeg" is JPEG, while
// "a.bmp.txt" and "dir.bmp/a" are Other. "bmp" and "a." have no suffix, and "jpe" is not accepted.
TEST(PictureKind, ChosenByTheExtensionAloneIgnoringCase)
{
    struct Case {
        const char *name;
        PictureKind kind;
    };
    const Case cases[] = {
        {"a.bmp", PictureKind::Bitmap},  {"a.BMP", PictureKind::Bitmap},
        {"a.pcx", PictureKind::Bitmap},  {"/x/y.PcX", PictureKind::Bitmap},
        {"a.jpg", PictureKind::Jpeg},    {"a.JPEG", PictureKind::Jpeg},
        {"a.b.jpeg", PictureKind::Jpeg}, {"a.png", PictureKind::Other},
        {"a", PictureKind::Other},       {"a.", PictureKind::Other},
        {"bmp", PictureKind::Other},     {"dir.bmp/a", PictureKind::Other},
        {"a.jpe", PictureKind::Other},   {"a.bmp.txt", PictureKind::Other},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pictureKindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

// Both formats, any case of extension, and a bitmap with alpha (one fully transparent pixel) all
// load as 40 x 30 RGB32 with every pixel opaque. The grey quarter allows 6 levels of JPEG loss,
// and only the plain bitmap must equal the source exactly.
TEST_F(PictureFile, BitmapsAndJpegsLoadAsOpaqueRgb32)
{
    const QImage picture = quarters();
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 20, 30, 0));
    const QString files[] = {write("plain.bmp", picture, "bmp"),   write("upper.BMP", picture, "bmp"),
                             write("alpha.bmp", argb, "bmp"),      write("photo.jpg", picture, "jpeg"),
                             write("photo.jpeg", picture, "jpeg"), write("Photo.JPG", picture, "jpeg")};
    for (const QString &file : files) {
        const QImage image = loadPictureFile(file);
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.size(), QSize(40, 30));
        EXPECT_TRUE(allOpaque(image)) << file.toStdString();
        const QRgb centre = image.pixel(30, 22); // the light quarter
        EXPECT_NEAR(qRed(centre), 240, 6) << file.toStdString();
        EXPECT_NEAR(qBlue(centre), 240, 6) << file.toStdString();
    }
    EXPECT_EQ(loadPictureFile(files[0]), picture);
}

TEST_F(PictureFile, APhotoOfFortyEightMegapixelsLoads)
{
    // Beyond the image reader's default allocation limit, well within what
    // the program accepts.
    QImage photo(8000, 6000, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    // One flat colour keeps JPEG loss tiny, so the centre pixel's green must be within 3 levels of
    // 140.
    const QImage image = loadPictureFile(write("big.jpg", photo, "jpeg"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(8000, 6000));
    EXPECT_NEAR(qGreen(image.pixel(4000, 3000)), 140, 3);
}

// A pcx file is read as a bitmap, so a BMP renamed .pcx loads to the identical image. A genuine
// PCX file is not decoded and gives null.
TEST_F(PictureFile, ABitmapNamedPcxLoadsAndARealPcxIsRefused)
{
    write("bitmap.bmp", quarters(), "bmp");
    ASSERT_TRUE(QFile::copy(path("bitmap.bmp"), path("bitmap.pcx")));
    EXPECT_EQ(loadPictureFile(path("bitmap.pcx")), quarters());
    EXPECT_TRUE(loadPictureFile(writeBytes("real.pcx", realPcx())).isNull());
}

TEST_F(PictureFile, TheContentNeverOverridesTheExtension)
{
    const QImage picture = quarters();
    write("png.png", picture, "png");
    EXPECT_TRUE(loadPictureFile(path("png.png")).isNull()) << "other extensions are not read";
    ASSERT_TRUE(QFile::copy(path("png.png"), path("png.bmp")));
    ASSERT_TRUE(QFile::copy(path("png.png"), path("png.jpg")));
    EXPECT_TRUE(loadPictureFile(path("png.bmp")).isNull());
    EXPECT_TRUE(loadPictureFile(path("png.jpg")).isNull());
    write("jpeg.jpg", picture, "jpeg");
    ASSERT_TRUE(QFile::copy(path("jpeg.jpg"), path("jpeg.bmp")));
    EXPECT_TRUE(loadPictureFile(path("jpeg.bmp")).isNull());
    write("bitmap.bmp", picture, "bmp");
    ASSERT_TRUE(QFile::copy(path("bitmap.bmp"), path("bitmap.jpeg")));
    EXPECT_TRUE(loadPictureFile(path("bitmap.jpeg")).isNull());
}

// Every entry must give null without crashing: empty and garbage files, a 54-byte BMP holding only
// headers, a JPEG cut to 20 bytes, and headers declaring 30000 x 30000, 20000 x 15000 top-down or
// 12000 x 12000 with no pixels, plus paths that do not exist.
TEST_F(PictureFile, BrokenMissingAndOversizePicturesGiveANullImage)
{
    write("whole.bmp", quarters(), "bmp");
    write("whole.jpg", quarters(), "jpeg");
    QFile bmp(path("whole.bmp")), jpg(path("whole.jpg"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly) && jpg.open(QIODevice::ReadOnly));
    const QByteArray bmpBytes = bmp.readAll(), jpgBytes = jpg.readAll();
    const QString files[] = {
        writeBytes("empty.bmp", QByteArray()),
        writeBytes("empty.jpg", QByteArray()),
        writeBytes("garbage.bmp", QByteArray(500, 'x')),
        writeBytes("garbage.jpeg", QByteArray(500, 'x')),
        writeBytes("header-only.bmp", bmpBytes.left(54)),
        writeBytes("no-image-data.jpg", jpgBytes.left(20)),
        writeBytes("huge.bmp", bmpHeaderOnly(30000, 30000)),
        writeBytes("huge-upside.bmp", bmpHeaderOnly(20000, -15000)),
        writeBytes("above-qt-limit.bmp", bmpHeaderOnly(12000, 12000)),
        path("missing.bmp"),
        path("missing.jpg"),
    };
    for (const QString &file : files)
        EXPECT_TRUE(loadPictureFile(file).isNull()) << file.toStdString();
}

// The test is skipped when SharedCorpus finds no corpus. Every file in bmpsuite's g folder must
// decode to RGB32, and there must be more than 20 of them. Refusals in the b folder are only
// counted and printed. The q, x and remaining folders only have to load without crashing.
TEST(PictureCorpus, ThirdPartyBitmapsAndJpegsDecodeOrFailCleanly)
{
    const QString corpus = vistrel::test::SharedCorpus::path();
    if (corpus.isNull())
        GTEST_SKIP() << "NOTE: third-party corpus not found (looked in "
                     << vistrel::test::SharedCorpus::searched().toStdString() << "); robustness not checked";

    // Good bitmaps must decode; every other file only must not crash.
    int good = 0;
    for (QDirIterator it(corpus + "/bmpsuite/g", {"*.bmp"}, QDir::Files); it.hasNext();) {
        const QString file = it.next();
        const QImage image = loadPictureFile(file);
        EXPECT_FALSE(image.isNull()) << file.toStdString();
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << file.toStdString();
        ++good;
    }
    EXPECT_GT(good, 20);

    int rejected = 0, total = 0;
    // total grows in the loop's step after each file, so it counts every file tried, refused or
    // not.
    for (QDirIterator it(corpus + "/bmpsuite/b", {"*.bmp"}, QDir::Files); it.hasNext(); ++total)
        rejected += loadPictureFile(it.next()).isNull() ? 1 : 0;
    std::printf("bmpsuite b/: %d of %d bad bitmaps refused\n", rejected, total);
    for (const char *folder : {"/bmpsuite/q", "/bmpsuite/x", "/file-scraper/tests/data/image_bmp"})
        for (QDirIterator it(corpus + folder, QDir::Files); it.hasNext();)
            loadPictureFile(it.next());

    int jpegs = 0;
    // Every JPEG below the corpus that loads must be RGB32. Only libjpeg-turbo's testorig images
    // must load, and more than 100 JPEGs must be seen in all.
    for (QDirIterator it(corpus, {"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext(); ++jpegs) {
        const QString file = it.next();
        const QImage image = loadPictureFile(file);
        if (!image.isNull()) {
            EXPECT_EQ(image.format(), QImage::Format_RGB32) << file.toStdString();
        }
        if (file.contains("/libjpeg-turbo/testimages/testorig")) {
            EXPECT_FALSE(image.isNull()) << file.toStdString();
        }
    }
    EXPECT_GT(jpegs, 100);
}
