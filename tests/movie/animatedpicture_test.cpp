// Animated WebP pictures as movies: frames composed as the file says, and the
// same frames whether reached forward, backward or by a jump, at a bounded cost.

#include "imaging/picturefile.h"
#include "movie/animatedpicture.h"
#include "movie/webpanimation.h"
#include "support/testimages.h"

#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

using vistrel::AnimatedPicture;
using vistrel::WebpAnimation;
using vistrel::test::overBlack;

namespace {

constexpr int SteppedFrames = 60;
constexpr int SceneCut = 30;
const QSize SteppedSize(48, 32);

/**
 * Picture @p index of the stepped animation: a background that changes
 * completely at SceneCut (the encoder then starts a key image), a square
 * moving over it (small images drawn over the canvas) and a translucent
 * corner whose colour changes (images that replace part of the canvas).
 */
QImage steppedPicture(int index)
{
    QImage image(SteppedSize, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            line[x] = index < SceneCut ? qRgb(x * 5, y * 7, 90) : qRgb(200 - y * 5, 40 + x * 3, x * y % 256);
            if (x >= 36 && y < 10)
                line[x] = qRgba(30 * (index % 7), 250 - x, 80, 60 + 20 * (index % 5));
        }
    }
    const int left = (index * 3) % 28, top = 8 + index % 12;
    for (int y = top; y < top + 8; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = left; x < left + 8; ++x)
            line[x] = qRgb(255, (index * 40) % 256, 255 - index * 4);
    }
    return image;
}

/// Writes the stepped animation to @p path with FFmpeg's lossless animated WebP encoder.
bool writeSteppedAnimation(const QString &folder, const QString &path)
{
    for (int i = 0; i < SteppedFrames; ++i)
        if (!QImageWriter(QStringLiteral("%1/step%2.png").arg(folder).arg(i), "png").write(steppedPicture(i)))
            return false;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-framerate", "25", "-i", folder + "/step%d.png", "-c:v",
                  "libwebp_anim", "-lossless", "1", "-loop", "0", path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        ADD_FAILURE() << ffmpeg.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

class SteppedWebp : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        path = dir->filePath(QStringLiteral("stepped.webp"));
        ASSERT_TRUE(writeSteppedAnimation(dir->path(), path));
        AnimatedPicture picture(path);
        for (int i = 0; i < picture.frameCount(); ++i)
            forward.push_back(picture.frame(i));
    }
    static void TearDownTestSuite()
    {
        forward.clear();
        dir.reset();
    }

    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    static std::vector<QImage> forward; ///< every frame, read in order
};

std::unique_ptr<QTemporaryDir> SteppedWebp::dir;
QString SteppedWebp::path;
std::vector<QImage> SteppedWebp::forward;

TEST_F(SteppedWebp, FramesReadForwardAreThePicturesOverBlack)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const WebpAnimation animation(file.readAll());
    ASSERT_TRUE(animation.isValid() && animation.isAnimated());
    ASSERT_EQ(animation.imageCount(), SteppedFrames);
    // The file has what the reader must handle: images drawn over the canvas,
    // images replacing part of it, and a key image besides the first.
    EXPECT_TRUE(animation.isKeyImage(0));
    int keys = 0;
    for (int i = 1; i < SteppedFrames; ++i)
        keys += animation.isKeyImage(i) ? 1 : 0;
    EXPECT_GE(keys, 1);
    EXPECT_LT(keys, SteppedFrames / 2);

    ASSERT_EQ(int(forward.size()), SteppedFrames);
    for (int i = 0; i < SteppedFrames; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(forward[size_t(i)].format(), QImage::Format_RGB32);
        EXPECT_EQ(forward[size_t(i)], overBlack(steppedPicture(i)));
    }
}

TEST_F(SteppedWebp, FramesReachedBackwardOrByJumpsAreTheForwardOnesAtABoundedCost)
{
    const qint64 canvasBytes = qint64(SteppedSize.width()) * SteppedSize.height() * 4;
    struct Budget {
        const char *name;
        qint64 bytes;
        int interval; ///< one canvas in this many kept
    };
    const Budget budgets[] = {
        {"every canvas kept", AnimatedPicture::CacheBytes, 1},
        {"one in 3, run of 2", canvasBytes * 24, 3},
        {"one in 8, run of 2", canvasBytes * 8, 8},
        {"one in 60, no run", canvasBytes, 60},
    };
    std::vector<int> shuffled(SteppedFrames);
    std::iota(shuffled.begin(), shuffled.end(), 0);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(19));
    std::vector<int> backward(SteppedFrames);
    std::iota(backward.rbegin(), backward.rend(), 0);

    struct Walk {
        const char *name;
        std::vector<int> order;
    };
    const Walk walks[] = {
        {"jumps before reading forward", shuffled},
        {"backward from the last", backward},
        {"jumps after reading backward", shuffled},
    };
    for (const Budget &budget : budgets) {
        SCOPED_TRACE(budget.name);
        AnimatedPicture picture(path, budget.bytes);
        ASSERT_EQ(picture.checkpointInterval(), budget.interval);
        bool everyFrameReached = false;
        for (const Walk &walk : walks) {
            SCOPED_TRACE(walk.name);
            const int decodedBefore = picture.imagesDecoded();
            int mostForOne = 0;
            for (const int index : walk.order) {
                const int before = picture.imagesDecoded();
                ASSERT_EQ(picture.frame(index), forward[size_t(index)]) << "frame " << index;
                mostForOne = std::max(mostForOne, picture.imagesDecoded() - before);
            }
            const int decoded = picture.imagesDecoded() - decodedBefore;
            if (everyFrameReached) {
                // From a canvas kept at most interval - 1 frames before.
                EXPECT_LE(mostForOne, budget.interval - 1);
            }
            if (walk.order == backward && budget.interval < SteppedFrames) {
                // Stepping back decodes each image about twice at most, never the whole way from the start.
                EXPECT_LE(decoded, 2 * SteppedFrames);
            }
            everyFrameReached = true;
        }
    }
}

/// @p webp (an extended WebP file) with an EXIF chunk recording @p orientation, its header saying so.
QByteArray withOrientationChunk(QByteArray webp, int orientation)
{
    // A little-endian TIFF structure: one directory with one entry, Orientation (SHORT).
    QByteArray exif("II\x2A\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18);
    exif.append(char(orientation)).append(QByteArray(7, '\0'));
    char size[4];
    qToLittleEndian<quint32>(quint32(exif.size()), size);
    webp.append("EXIF", 4).append(size, 4).append(exif);
    webp[20] = char(webp[20] | 0x08); // the extended header's flag for an EXIF chunk
    qToLittleEndian<quint32>(quint32(webp.size() - 8), webp.data() + 4);
    return webp;
}

TEST_F(SteppedWebp, TheRecordedOrientationTurnsEveryFrameAsItTurnsThePicture)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray plain = file.readAll();
    ASSERT_EQ(plain.mid(12, 4), "VP8X");
    const QString turnedPath = dir->filePath(QStringLiteral("turned.webp"));
    QFile turnedFile(turnedPath);
    ASSERT_TRUE(turnedFile.open(QIODevice::WriteOnly));
    turnedFile.write(withOrientationChunk(plain, 6)); // turned a quarter clockwise to be upright
    turnedFile.close();

    AnimatedPicture turned(turnedPath);
    ASSERT_EQ(turned.frameSize(), SteppedSize.transposed());
    for (const int index : {0, SceneCut - 1, SteppedFrames - 1, SceneCut, 1}) {
        SCOPED_TRACE(index);
        const QImage upright = forward[size_t(index)].transformed(QTransform().rotate(90));
        EXPECT_EQ(turned.frame(index), upright);
    }
    // The first frame is the file added as a picture.
    EXPECT_EQ(turned.frame(0), vistrel::loadPictureFile(turnedPath));
}

} // namespace
