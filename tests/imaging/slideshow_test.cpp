// Slideshows: pictures held, then faded into the next in linear light, the last into the first.

#include "imaging/linearlight.h"
#include "imaging/slideshow.h"
#include "support/testimages.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vistrel;
using namespace vistrel::test;

namespace {

/// The sRGB transfer functions, straight from their formulas.
double srgbToLinear(int code)
{
    // Codes up to 10 fall below the 0.04045 threshold and take the linear segment; the rest use
    // the power curve, which maps 255 to 1.
    const double x = code / 255.0;
    return x < 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

int linearToSrgb(double light)
{
    // Inverse of srgbToLinear, rounded to the nearest code. Inputs stay within 0 to 1 because they
    // are weighted means of srgbToLinear values.
    const double x = light <= 0.0031308 ? light * 12.92 : 1.055 * std::pow(light, 1.0 / 2.4) - 0.055;
    return int(std::lround(x * 255.0));
}

// Weight 0 gives a and weight 1 gives b. Between them the mean is taken in light, not in codes: 0
// and 255 at 0.5 come out at 188.
int expectedMixChannel(int a, int b, double weight)
{
    return linearToSrgb((1.0 - weight) * srgbToLinear(a) + weight * srgbToLinear(b));
}

/// @p from and @p to mixed pixel by pixel with the formulas above.
QImage expectedMix(const QImage &from, const QImage &to, double weight)
{
    // The two images must share a size, and pixel() reads any format.
    QImage mixed(from.size(), QImage::Format_RGB32);
    for (int y = 0; y < from.height(); ++y) {
        for (int x = 0; x < from.width(); ++x) {
            const QRgb a = from.pixel(x, y);
            const QRgb b = to.pixel(x, y);
            mixed.setPixel(x, y,
                           qRgb(expectedMixChannel(qRed(a), qRed(b), weight),
                                expectedMixChannel(qGreen(a), qGreen(b), weight),
                                expectedMixChannel(qBlue(a), qBlue(b), weight)));
        }
    }
    return mixed;
}

// Defaults to 256 x 64, the size of the random pictures in these tests.
QImage filled(QRgb colour, int width = 256, int height = 64)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

TEST(Slideshow, HeldFramesAreThePicturesAndFadesMixTheNextInLinearLight)
{
    const std::vector<QImage> pictures = {randomImage(256, 64, 1), randomImage(256, 64, 2),
                                          randomImage(256, 64, 3)};
    // Each picture takes hold + fade frames and the show loops, so 3 pictures give 3 * (4 + 3) =
    // 21 frames.
    const int hold = 4, fade = 3;
    const Slideshow show(pictures, hold, fade);
    ASSERT_EQ(show.frameCount(), 21);
    const std::vector<QImage> frames = show.frames();
    ASSERT_EQ(frames.size(), 21u);
    for (int i = 0; i < 3; ++i) {
        const QImage &next = pictures[size_t((i + 1) % 3)];
        for (int step = 0; step < hold + fade; ++step) {
            SCOPED_TRACE(testing::Message() << "picture " << i << " step " << step);
            const int index = i * (hold + fade) + step;
            // Fade step k gets weight (k - hold + 1) / (fade + 1), so steps 4, 5 and 6 mix in 1/4,
            // 2/4 and 3/4 of the next picture. Neither end weight occurs, so the held frames are
            // the only exact copies of a picture.
            const QImage expected =
                step < hold ? pictures[size_t(i)]
                            : expectedMix(pictures[size_t(i)], next, double(step - hold + 1) / (fade + 1));
            EXPECT_EQ(frames[size_t(index)], expected);
            // One frame alone is the frame of the whole show.
            EXPECT_EQ(show.frame(index), frames[size_t(index)]);
        }
    }
    // The show loops: its last frame fades the last picture into the first.
    EXPECT_EQ(frames.back(), expectedMix(pictures[2], pictures[0], 0.75));
    // Indices outside 0 to 20 give a null image.
    EXPECT_TRUE(show.frame(21).isNull());
    EXPECT_TRUE(show.frame(-1).isNull());
}

TEST(Slideshow, WithoutFadeEachPictureIsHeldOnly)
{
    const std::vector<QImage> pictures = {filled(qRgb(255, 0, 0)), filled(qRgb(0, 0, 255))};
    // With fade 0 each picture is simply held: 2 pictures held for 3 frames give 6, and frame i is
    // picture i / 3.
    const Slideshow show(pictures, 3, 0);
    const std::vector<QImage> frames = show.frames();
    ASSERT_EQ(frames.size(), 6u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i], pictures[i / 3]) << "frame " << i;
}

TEST(LinearLight, MixesEveryPairOfCodesToTheNearestCode)
{
    // Every pair of 8-bit codes: red and green run over all pairs, blue over a diagonal.
    QImage from(256, 256, QImage::Format_RGB32);
    QImage to(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Red pairs code x with y and green pairs y with x, so all 65536 pairs occur in both
            // orders. Blue pairs each mean with its complement.
            from.setPixel(x, y, qRgb(x, y, (x + y) / 2));
            to.setPixel(x, y, qRgb(y, x, 255 - (x + y) / 2));
        }
    }
    // The end weights 0 and 1 must give back one input exactly, as the reference formula does.
    for (double weight : {0.0, 0.2, 0.25, 0.5, 0.8, 1.0}) {
        SCOPED_TRACE(weight);
        const QImage mixed = mixInLinearLight(from, to, weight);
        ASSERT_FALSE(mixed.isNull());
        EXPECT_EQ(mixed, expectedMix(from, to, weight));
    }
}

TEST(LinearLight, TheMiddleOfBlackAndWhiteIsNotDark)
{
    const QImage mixed =
        mixInLinearLight(filled(qRgb(0, 0, 0), 4, 2), filled(qRgb(255, 255, 255), 4, 2), 0.5);
    ASSERT_FALSE(mixed.isNull());
    const int expected = expectedMixChannel(0, 255, 0.5);
    EXPECT_EQ(expected, 188); // half the light, not half the code (128)
    EXPECT_EQ(mixed, filled(qRgb(expected, expected, expected), 4, 2));
}

TEST(LinearLight, RefusesImagesItCannotMix)
{
    const QImage frame = filled(qRgb(10, 20, 30));
    // A width of 255 against 256, RGB888 against RGB32, and two null images each give a null
    // result instead of a mix.
    EXPECT_TRUE(mixInLinearLight(frame, filled(qRgb(0, 0, 0), 255, 64), 0.5).isNull());
    EXPECT_TRUE(mixInLinearLight(frame, frame.convertToFormat(QImage::Format_RGB888), 0.5).isNull());
    EXPECT_TRUE(mixInLinearLight(QImage(), QImage(), 0.5).isNull());
}
