// Decoding pictures row by row: 16-bit PNG channels scaled exactly to 8 bits,
// every PNG of the corpus read like Qt's reader, the rows reported to a
// progress callback that can stop the decode, and what a reduced decode holds.

#include "imaging/picturefile.h"
#include "support/sharedcorpus.h"
#include "support/testimages.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using vistrel::DecodedPicture;
using vistrel::decodePictureFile;
using vistrel::loadPictureFile;
using vistrel::test::maxChannelDifference;

namespace {

/// The PNG standard's scaling of a 16-bit sample to 8 bits: round(v * 255 / 65535).
int scaledTo8(int v)
{
    return (v * 255 + 32767) / 65535;
}

/// A 256 x 256 picture of 16-bit channels in which red takes each of the 65536 values once.
QImage everySixteenBitValue(bool withAlpha)
{
    QImage image(256, 256, withAlpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    for (int y = 0; y < 256; ++y) {
        auto *line = reinterpret_cast<QRgba64 *>(image.scanLine(y));
        for (int x = 0; x < 256; ++x) {
            const int v = y * 256 + x;
            const quint16 alpha = withAlpha ? quint16((quint32(v) * 40503u) & 0xFFFFu) : 0xFFFF;
            line[x] =
                QRgba64::fromRgba64(quint16(v), quint16(65535 - v), quint16((v * 7919) & 0xFFFF), alpha);
        }
    }
    return image;
}

/// The 8-bit picture a display shows for a 16-bit one: each channel scaled, then composed over black.
QImage expectedEightBit(const QImage &sixteen)
{
    QImage result(sixteen.size(), QImage::Format_RGB32);
    for (int y = 0; y < sixteen.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgba64 *>(sixteen.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < sixteen.width(); ++x) {
            const int a = scaledTo8(from[x].alpha());
            const auto over = [a](int channel) { return (scaledTo8(channel) * a + 127) / 255; };
            to[x] = qRgb(over(from[x].red()), over(from[x].green()), over(from[x].blue()));
        }
    }
    return result;
}

/// What Qt's own reader makes of @p path, composed over black as the program shows it.
QImage qtReference(const QString &path)
{
    QImageReader reader(path);
    return vistrel::composedOverBlack(reader.read());
}

/// Bit depth byte of a PNG file's header.
int pngBitDepth(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(quint8(file.read(25).at(24))) : 0;
}

/// Runs ImageMagick's convert; false when it is missing or fails.
bool convertPicture(const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
        return false;
    QProcess convert;
    convert.start(QStringLiteral("convert"), arguments);
    return convert.waitForFinished(60000) && convert.exitStatus() == QProcess::NormalExit &&
           convert.exitCode() == 0;
}

class PictureDecode : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString writeImage(const QString &name, const QImage &image, const char *format)
    {
        const QString path = dir.filePath(name);
        QImageWriter writer(path, format);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PictureDecode, SixteenBitPngChannelsScaleExactlyToEightBits)
{
    const QImage opaque = everySixteenBitValue(false), translucent = everySixteenBitValue(true);
    QImage grey(256, 256, QImage::Format_Grayscale16);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            reinterpret_cast<quint16 *>(grey.scanLine(y))[x] = quint16(y * 256 + x);

    struct Case {
        const char *name;
        QImage picture;
        QImage expected;
    };
    const Case cases[] = {
        {"rgb16.png", opaque, expectedEightBit(opaque)},
        {"rgba16.png", translucent, expectedEightBit(translucent)},
        {"grey16.png", grey, expectedEightBit(grey.convertToFormat(QImage::Format_RGBX64))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeImage(QLatin1String(c.name), c.picture, "png");
        ASSERT_EQ(pngBitDepth(path), 16);
        const QImage decoded = loadPictureFile(path);
        ASSERT_EQ(decoded.format(), QImage::Format_RGB32);
        ASSERT_EQ(decoded.size(), QSize(256, 256));
        // Against the standard's formula, and against Qt's own 16-bit decode brought to 8 bits.
        EXPECT_EQ(decoded, c.expected);
        EXPECT_EQ(decoded, qtReference(path));
    }

    // Interlaced (Adam7): the seven passes make the same picture.
    const QString interlaced = dir.filePath("rgba16-adam7.png");
    if (!convertPicture({dir.filePath("rgba16.png"), "-interlace", "PNG", "PNG64:" + interlaced}))
        GTEST_SKIP() << "NOTE: ImageMagick's convert is missing; the interlaced case is not checked";
    ASSERT_EQ(pngBitDepth(interlaced), 16);
    EXPECT_EQ(loadPictureFile(interlaced), expectedEightBit(translucent));
}

TEST_F(PictureDecode, RowsAreReportedAndAFalseAnswerStopsTheDecode)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 120, 230));
    const QString png = writeImage("rows.png", picture, "png");
    const QString jpeg = writeImage("rows.jpg", picture, "jpeg");
    struct Case {
        QString path;
        QSize placed;
        qint64 rows; ///< rows decoded in all
    };
    // A JPEG decoded at 1/4 for a small placement has 8 rows.
    const Case cases[] = {{png, QSize(), 30}, {jpeg, QSize(), 30}, {jpeg, QSize(5, 3), 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " placed " + std::to_string(c.placed.width()));
        std::vector<qint64> told;
        const QImage whole = loadPictureFile(c.path, c.placed, [&](qint64 rows, qint64 total) {
            EXPECT_EQ(total, c.rows);
            told.push_back(rows);
            return true;
        });
        ASSERT_FALSE(whole.isNull());
        ASSERT_EQ(qint64(told.size()), c.rows);
        for (size_t i = 0; i < told.size(); ++i)
            EXPECT_EQ(told[i], qint64(i) + 1);

        // Stopped after the fifth row: no picture, and no row decoded after the answer.
        told.clear();
        const DecodedPicture stopped = decodePictureFile(c.path, c.placed, [&](qint64 rows, qint64) {
            told.push_back(rows);
            return rows < 5;
        });
        EXPECT_TRUE(stopped.picture.isNull());
        EXPECT_EQ(told, (std::vector<qint64>{1, 2, 3, 4, 5}));
    }

    // An interlaced PNG counts the rows of its seven passes.
    const QString adam7 = dir.filePath("rows-adam7.png");
    if (!convertPicture({png, "-interlace", "PNG", adam7}))
        GTEST_SKIP() << "NOTE: ImageMagick's convert is missing; the interlaced case is not checked";
    qint64 last = 0, total = 0;
    EXPECT_FALSE(loadPictureFile(adam7, QSize(), [&](qint64 rows, qint64 all) {
                     last = rows;
                     total = all;
                     return true;
                 }).isNull());
    EXPECT_EQ(total, 7 * 30);
    EXPECT_EQ(last, total);
}

TEST_F(PictureDecode, AReducedDecodeKnowsItsFullSizeAndWhenItSuffices)
{
    QImage photo(2048, 512, QImage::Format_RGB32);
    photo.fill(qRgb(90, 140, 200));
    const QString jpeg = writeImage("wide.jpg", photo, "jpeg");
    const DecodedPicture reduced = decodePictureFile(jpeg, QSize(256, 64));
    EXPECT_EQ(reduced.picture.size(), QSize(512, 128));
    EXPECT_EQ(reduced.fullSize, QSize(2048, 512));
    const DecodedPicture full = decodePictureFile(jpeg);
    EXPECT_EQ(full.picture.size(), QSize(2048, 512));
    EXPECT_EQ(full.fullSize, QSize(2048, 512));

    struct Case {
        QSize decoded, placed;
        bool suffices;
    };
    const QSize fullSize(2000, 1001);
    const Case cases[] = {
        {{2000, 1001}, {4000, 3000}, true}, // a full decode holds everything
        {{250, 126}, {125, 62}, true},      // 1/8 for a placement that allows 1/8
        {{250, 126}, {126, 62}, false},     // a placement one pixel wider allows 1/4 only
        {{500, 251}, {126, 62}, true},
        {{500, 251}, {500, 251}, false}, // 1/4 placed at its own size needs the full decode
        {{1000, 501}, {1000, 200}, false},
        {{1000, 501}, {500, 200}, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vistrel::decodeSuffices(fullSize, c.decoded, c.placed), c.suffices)
            << c.decoded.width() << " placed at " << c.placed.width() << " x " << c.placed.height();
    }
}

TEST(PngCorpus, EveryPngDecodesAsQtsReaderDecodesIt)
{
    const QString corpus = vistrel::test::SharedCorpus::path();
    if (corpus.isNull())
        GTEST_SKIP() << "NOTE: third-party corpus not found (looked in "
                     << vistrel::test::SharedCorpus::searched().toStdString() << "); PNGs not compared";
    int compared = 0;
    for (QDirIterator it(corpus, {"*.png", "*.PNG"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        const QImage ours = loadPictureFile(file);
        const QImage qt = qtReference(file);
        if (qt.isNull())
            continue; // damaged: ours only must not crash
        ++compared;
        ASSERT_FALSE(ours.isNull()) << file.toStdString();
        ASSERT_EQ(ours.size(), qt.size()) << file.toStdString();
        EXPECT_EQ(maxChannelDifference(ours, qt), 0) << file.toStdString();
    }
    EXPECT_GT(compared, 50);
}
