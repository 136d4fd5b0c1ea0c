// vistrel-cli make --adjust and --auto-levels: they apply to the sources after them, as --place
// does, and a value they do not take is a usage error.

#include "format/kbmfile.h"
#include "support/clirun.h"
#include "support/expecteddithering.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vistrel;
using namespace vistrel::test;

namespace {

QImage plainPicture(QRgb colour)
{
    QImage image(256, 64, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// Left half grey 100, right half grey 150: auto levels makes them black and white.
QImage twoGreys()
{
    QImage image = plainPicture(qRgb(100, 100, 100));
    for (int y = 0; y < 64; ++y)
        for (int x = 128; x < 256; ++x)
            image.setPixel(x, y, qRgb(150, 150, 150));
    return image;
}

class MakeAdjust : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString write(const QString &name, const QImage &image)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QImageWriter(path, "bmp").write(image));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(MakeAdjust, SettingsApplyToTheSourcesAfterThem)
{
    const QImage colour = plainPicture(qRgb(10, 60, 120));
    const QString plain = write("plain.bmp", colour);
    const QString greys = write("greys.bmp", twoGreys());
    const QString out = dir.filePath("out.kbm");
    const CliRun run = runCli({"make", "-o", out, plain, "--adjust", "brightness=50", plain, "--auto-levels",
                               greys, "--adjust", "gamma=2", greys});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    KbmFile document;
    ASSERT_TRUE(document.load(out));
    ASSERT_EQ(document.frames().count(), 4);
    // Worked by hand: + 127.5 rounds up; 100..150 stretches to 0..255, + 127.5 gives 128 and 255;
    // a new --adjust keeps auto levels and leaves brightness neutral: 255 (0/255)^(1/2) and 255.
    QImage stretched = plainPicture(qRgb(128, 128, 128));
    QImage gammaOnly = plainPicture(qRgb(0, 0, 0));
    for (int y = 0; y < 64; ++y)
        for (int x = 128; x < 256; ++x) {
            stretched.setPixel(x, y, qRgb(255, 255, 255));
            gammaOnly.setPixel(x, y, qRgb(255, 255, 255));
        }
    const QImage expected[] = {colour, plainPicture(qRgb(138, 188, 248)), stretched, gammaOnly};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(document.frames().at(i), expectedNone(expected[i])) << "frame " << i;
}

TEST_F(MakeAdjust, ValuesItDoesNotTakeAreUsageErrors)
{
    const QString bmp = write("p.bmp", plainPicture(qRgb(1, 2, 3)));
    const struct {
        QStringList args;
        const char *said;
    } cases[] = {
        {{"--adjust", "hue=5", bmp}, "unknown adjustment 'hue'"},
        {{"--adjust", "gamma=0.1", bmp}, "gamma is a number from 0.2 to 5.0"},
        {{bmp, "--adjust"}, "--adjust needs a value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const QString out = dir.filePath("refused.kbm");
        const CliRun run = runCli(QStringList{"make", "-o", out} + c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.said))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

} // namespace
