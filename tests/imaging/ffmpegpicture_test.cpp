// Pictures no Qt reader takes, read through FFmpeg's image decoders: one file
// per format made by FFmpeg's own encoders, read by its content (TGA by its
// name), with transparency composed over black, and the refusals.

#include "imaging/ffmpegpicture.h"
#include "imaging/openfilters.h"
#include "imaging/picturefile.h"
#include "support/testimages.h"

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using vistrel::isPictureFile;
using vistrel::loadPictureFile;
using vistrel::test::allOpaque;
using vistrel::test::maxChannelDifference;
using vistrel::test::overBlack;

namespace {

/// A 45 x 31 picture: flat runs (which the run-length formats pack) beside a band of random colours.
QImage runsAndNoise()
{
    QImage image = vistrel::test::randomImage(45, 31, 7);
    for (int y = 0; y < 20; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = x < 20 ? qRgb(200, 30, 40 + y) : qRgb(30, 180, 250);
    }
    return image;
}

/// A 45 x 31 picture whose alpha runs from 0 to 255 across it, colours changing too.
QImage fadingOut()
{
    QImage image(45, 31, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(x * 5, y * 8, (x * y) & 0xFF, (y * 45 + x) * 255 / (45 * 31 - 1));
    }
    return image;
}

/// A 4 x 4 8-bit, 3-plane PCX file with run-length data, as a paint program writes it.
QByteArray paintProgramPcx()
{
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
    for (int line = 0; line < 4 * 3; ++line)
        bytes.append(char(0xC4)).append(char(0x80)); // four bytes of 0x80
    return bytes;
}

class FfmpegPicture : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    }

    QByteArray fileBytes(const QString &name)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    /// @p image encoded by FFmpeg's @p encoder (with @p options) into @p name; false when ffmpeg fails.
    bool encode(const QImage &image, const QString &name, const QStringList &encoder)
    {
        const QString source = path(name + QStringLiteral(".source.png"));
        if (!QImageWriter(source, "png").write(image))
            return false;
        QProcess process;
        process.start(QStringLiteral("ffmpeg"),
                      QStringList{"-nostdin", "-v", "error", "-y", "-i", source} + encoder +
                          QStringList{"-frames:v", "1", "-update", "1", "-f", "image2", path(name)});
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            ADD_FAILURE() << process.readAllStandardError().toStdString();
            return false;
        }
        return true;
    }

    QTemporaryDir dir;
};

/// One file of a format: its name and the encoder that writes it.
struct EncodedCase {
    const char *name;
    QStringList encoder;
};

} // namespace

TEST_F(FfmpegPicture, EveryFormatOpensWithItsPixels)
{
    const QImage picture = runsAndNoise();
    const EncodedCase cases[] = {
        {"p.pcx", {"-c:v", "pcx"}},
        {"p.tga", {"-c:v", "targa", "-rle", "0"}},
        {"rle.tga", {"-c:v", "targa", "-rle", "1"}},
        {"p.sgi", {"-c:v", "sgi", "-rle", "0"}},
        {"rle.sgi", {"-c:v", "sgi", "-rle", "1"}},
        {"p.ras", {"-c:v", "sunrast", "-rle", "0"}},
        {"rle.ras", {"-c:v", "sunrast", "-rle", "1"}},
        {"p.xwd", {"-c:v", "xwd"}},
        {"p.qoi", {"-c:v", "qoi"}},
        {"p.dpx", {"-c:v", "dpx"}},
    };
    for (const EncodedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(encode(picture, name, c.encoder));
        // TGA has no signature: only its names tell it (any case). Every other
        // format is read by its content, under any name.
        const bool tga = name.endsWith(QLatin1String(".tga"));
        const QStringList names = tga ? QStringList{name, QStringLiteral("upper-%1.TGA").arg(name)}
                                      : QStringList{name, QStringLiteral("misnamed-%1.jpg").arg(name),
                                                    QStringLiteral("unnamed-%1").arg(name)};
        for (const QString &copy : names) {
            SCOPED_TRACE(copy.toStdString());
            if (copy != name) {
                ASSERT_TRUE(QFile::copy(path(name), path(copy)));
            }
            EXPECT_TRUE(isPictureFile(path(copy)));
            const QImage image = loadPictureFile(path(copy));
            ASSERT_EQ(image.format(), QImage::Format_RGB32);
            ASSERT_EQ(image.size(), picture.size());
            EXPECT_TRUE(allOpaque(image));
            EXPECT_EQ(maxChannelDifference(image, picture), 0);
        }
    }

    // A PCX file as a paint program writes it: three planes, run-length data.
    const QString pcx = writeFile(QStringLiteral("paint.pcx"), paintProgramPcx());
    EXPECT_TRUE(isPictureFile(pcx));
    const QImage grey = loadPictureFile(pcx);
    ASSERT_EQ(grey.size(), QSize(4, 4));
    QImage expected(4, 4, QImage::Format_RGB32);
    expected.fill(qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(maxChannelDifference(grey, expected), 0);
}

TEST_F(FfmpegPicture, TransparencyIsComposedOverBlack)
{
    const QImage picture = fadingOut();
    const QImage expected = overBlack(picture);
    const EncodedCase cases[] = {
        {"a.tga", {"-c:v", "targa", "-pix_fmt", "bgra"}},
        {"a.sgi", {"-c:v", "sgi", "-pix_fmt", "rgba"}},
        {"a.qoi", {"-c:v", "qoi", "-pix_fmt", "rgba"}},
    };
    for (const EncodedCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(encode(picture, QString::fromLatin1(c.name), c.encoder));
        const QImage image = loadPictureFile(path(QString::fromLatin1(c.name)));
        ASSERT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.size(), picture.size());
        EXPECT_TRUE(allOpaque(image));
        EXPECT_EQ(maxChannelDifference(image, expected), 0);
    }
}

TEST_F(FfmpegPicture, TheContentDecidesBeforeTheName)
{
    // A bitmap under the names of FFmpeg's formats still opens as the bitmap it is.
    const QImage picture = runsAndNoise();
    ASSERT_TRUE(QImageWriter(path("bitmap.bmp"), "bmp").write(picture));
    for (const char *name : {"bitmap.pcx", "bitmap.tga", "bitmap.sgi", "bitmap.qoi"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QFile::copy(path("bitmap.bmp"), path(QLatin1String(name))));
        EXPECT_TRUE(isPictureFile(path(QLatin1String(name))));
        const QImage image = loadPictureFile(path(QLatin1String(name)));
        ASSERT_EQ(image.size(), picture.size());
        EXPECT_EQ(maxChannelDifference(image, picture), 0);
    }
}

TEST_F(FfmpegPicture, WhatTheDecodersRefuseGivesANullImage)
{
    const QImage picture = runsAndNoise();
    ASSERT_TRUE(encode(picture, "whole.tga", {"-c:v", "targa", "-rle", "1"}));
    ASSERT_TRUE(encode(picture, "whole.qoi", {"-c:v", "qoi"}));
    const QByteArray tga = fileBytes("whole.tga");
    const QByteArray qoi = fileBytes("whole.qoi");
    // Headers that claim 65535 x 65535 pixels, far more than a picture may have.
    QByteArray hugePcx = paintProgramPcx();
    qToLittleEndian<quint16>(65534, hugePcx.data() + 8);
    qToLittleEndian<quint16>(65534, hugePcx.data() + 10);
    QByteArray hugeTga = tga;
    qToLittleEndian<quint16>(65535, hugeTga.data() + 12);
    qToLittleEndian<quint16>(65535, hugeTga.data() + 14);
    QByteArray hugeQoi = qoi;
    qToBigEndian<quint32>(65535, hugeQoi.data() + 4);
    qToBigEndian<quint32>(65535, hugeQoi.data() + 8);
    struct Case {
        const char *name;
        QByteArray bytes;
        bool recognised; ///< the start looks like a picture although the whole is broken
    };
    const Case cases[] = {
        {"text.tga", QByteArray(500, 't'), false},
        {"unnamed-tga", tga, false},
        {"header-only.tga", tga.left(18), true},
        {"huge.pcx", hugePcx, true},
        {"huge.tga", hugeTga, true},
        {"huge.qoi", hugeQoi, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(QString::fromLatin1(c.name), c.bytes);
        EXPECT_EQ(isPictureFile(file), c.recognised);
        EXPECT_TRUE(loadPictureFile(file).isNull());
    }
}

TEST(OpenFilters, ListTheFfmpegPictureFormatsOnce)
{
    const QStringList parts = vistrel::pictureOpenFilter().split('|');
    const QStringList all = parts.value(1).split(';');
    for (const auto &[description, patterns] : vistrel::ffmpegPictureFormats()) {
        SCOPED_TRACE(description.toStdString());
        for (const QString &pattern : patterns) {
            EXPECT_TRUE(all.contains(pattern)) << pattern.toStdString();
            qsizetype entries = 0;
            for (qsizetype i = 3; i < parts.size(); i += 2)
                entries += parts[i].split(';').contains(pattern) ? 1 : 0;
            EXPECT_EQ(entries, 1) << pattern.toStdString();
        }
    }
}
