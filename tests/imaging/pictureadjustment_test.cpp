// Adjusting a cut frame for the display: each setting against its formula written here,
// neutral settings, auto levels on one frame and over a movie range, and the --adjust text.

#include "imaging/framecapture.h"
#include "imaging/pictureadjustment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace vistrel {
namespace {

/// Every value of every channel, in many combinations: 256 x 64 pixels.
QImage everyValuePicture()
{
    // Red takes every value 0..255 along a row. Green steps by 5 along x and 37 down y, and blue
    // falls along x and moves by 11 down y, both modulo 256, so the 64 rows pair each red value
    // with many greens and blues.
    QImage image(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = qRgb(x, (x * 5 + y * 37) % 256, (255 - x + y * 11) % 256);
    }
    return image;
}

// Long double pi, for the tangent slopes of the contrast cases below.
constexpr long double Pi = 3.14159265358979323846L;

int clamped(long double value)
{
    // std::round rounds halves away from zero and the result is clamped before conversion:
    // brightness 50 on 0 gives 127.5, which becomes 128.
    return int(std::clamp(std::round(value), 0.0L, 255.0L));
}

/// One step of the formulas on a pixel's three channels.
using Step = std::function<void(int &r, int &g, int &b)>;

// The one formula is applied to each channel separately, each from its own input value.
Step perChannel(std::function<int(int)> formula)
{
    return [formula](int &r, int &g, int &b) {
        r = formula(r);
        g = formula(g);
        b = formula(b);
    };
}

Step brightnessStep(int setting)
{
    // 2.55 B = 255 B / 100, whose halves are exact in binary.
    return perChannel([setting](int v) { return clamped(v + 255.0L * setting / 100); });
}

Step contrastStep(long double slope)
{
    // Pivots on 128: 128 stays put while other values move away from it (slope above 1) or toward
    // it. The cases below pass tan(pi/4 (1 + C/100)), with 1.999 standing in for C = 100.
    return perChannel([slope](int v) { return clamped(128 + (v - 128) * slope); });
}

Step saturationStep(int setting)
{
    // Exact: luma = (2126 r + 7152 g + 722 b) / 10000 and the factor (100 + S) / 100 are fractions,
    // and a result that lies on a half rounds up.
    return [setting](int &r, int &g, int &b) {
        // Luma scaled by 10000 stays an exact integer.
        const long long lumaTimes10000 = 2126LL * r + 7152LL * g + 722LL * b;
        const auto saturated = [&](int v) {
            // This is v' = luma + (v - luma)(100 + S)/100 scaled by 1000000. For S = -100 the
            // second term vanishes and every channel becomes the luma: red 255 gives 542130 /
            // 10000 = 54.213, which rounds to 54.
            const long long times1000000 =
                lumaTimes10000 * 100 + (v * 10000LL - lumaTimes10000) * (100 + setting);
            // floor(x + 0.5) rounds halves up for negative values too, unlike std::round.
            return clamped(std::floor(times1000000 / 1000000.0L + 0.5L));
        };
        // Each channel is computed from the original three, none from an already changed one.
        const int r0 = r, g0 = g, b0 = b;
        r = saturated(r0);
        g = saturated(g0);
        b = saturated(b0);
    };
}

Step gammaStep(std::function<long double(long double)> curve)
{
    // The curve works on 0..1. For gamma 2 it is the square root: 64 gives 255 * sqrt(64/255) ≈
    // 127.75, which becomes 128.
    return perChannel([curve](int v) { return clamped(255 * curve(v / 255.0L)); });
}

QImage applySteps(const QImage &picture, const std::vector<Step> &steps)
{
    // The input is copied and left unchanged. Each pixel passes through the steps in order, and
    // since each step returns ints, the result is rounded between steps.
    QImage result = picture.copy();
    for (int y = 0; y < result.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            for (const Step &step : steps)
                step(r, g, b);
            line[x] = qRgb(r, g, b);
        }
    }
    return result;
}

// b is read at a's coordinates, so b must be at least as large as a.
int differingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

// Zeros and gamma 1.0 are the neutral values, so a test changes only the settings it names.
PictureAdjustment settings(int brightness, int contrast, int saturation, double gamma,
                           bool autoLevels = false)
{
    PictureAdjustment adjustment;
    adjustment.brightness = brightness;
    adjustment.contrast = contrast;
    adjustment.saturation = saturation;
    adjustment.gamma = gamma;
    adjustment.autoLevels = autoLevels;
    return adjustment;
}

TEST(PictureAdjustmentTest, NeutralSettingsChangeNoPixel)
{
    const QImage picture = everyValuePicture();
    const struct {
        const char *name;
        PictureAdjustment adjustment;
    } cases[] = {
        {"default", PictureAdjustment()},
        {"every setting named neutral",
         *PictureAdjustment::fromText("brightness=0,contrast=0,saturation=0,gamma=1", nullptr)},
        {"gamma 1.00", *PictureAdjustment::fromText("gamma=1.00", nullptr)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.adjustment.isNeutral());
        QImage frame = picture.copy();
        // A neutral adjustment must still report success while leaving every pixel as it was.
        ASSERT_TRUE(adjustFrame(frame, c.adjustment, frame.rect()));
        EXPECT_EQ(differingPixels(frame, picture), 0);
        // The capture the dialog and make share gives the plain placed frame.
        const FrameCapture capture =
            FrameCapture::capture(picture, {0, 0, 256, 64}, {256, 64}, Dithering::None, c.adjustment);
        ASSERT_TRUE(capture.ok());
        // The placement fills the frame exactly and there is no dithering, so the capture is the
        // picture itself.
        EXPECT_EQ(capture.frame(), picture);
    }
}

TEST(PictureAdjustmentTest, EachSettingGivesItsFormulasPixels)
{
    const QImage picture = everyValuePicture();
    const struct {
        const char *name;
        PictureAdjustment adjustment;
        Step expected;
    } cases[] = {
        {"brightness 50", settings(50, 0, 0, 1.0), brightnessStep(50)},
        {"brightness -37", settings(-37, 0, 0, 1.0), brightnessStep(-37)},
        {"contrast 50", settings(0, 50, 0, 1.0), contrastStep(1 + std::sqrt(2.0L))},   // tan(3 pi / 8)
        {"contrast -50", settings(0, -50, 0, 1.0), contrastStep(std::sqrt(2.0L) - 1)}, // tan(pi / 8)
        {"contrast -100", settings(0, -100, 0, 1.0), perChannel([](int) { return 128; })},
        {"contrast 100", settings(0, 100, 0, 1.0), contrastStep(std::tan(Pi / 4 * 1.999L))},
        {"saturation 60", settings(0, 0, 60, 1.0), saturationStep(60)},
        {"saturation -100", settings(0, 0, -100, 1.0), saturationStep(-100)},
        {"gamma 2", settings(0, 0, 0, 2.0), gammaStep([](long double x) { return std::sqrt(x); })},
        {"gamma 0.5", settings(0, 0, 0, 0.5), gammaStep([](long double x) { return x * x; })},
        {"all four, in their order", settings(-20, 30, 45, 1.6),
         [](int &r, int &g, int &b) {
             // The order is brightness, contrast, saturation, then gamma, each rounding before the
             // next; contrast 30 has slope tan(pi/4 * 1.3), and gamma 1.6 is the power 1/1.6.
             for (const Step &step :
                  {brightnessStep(-20), contrastStep(std::tan(Pi / 4 * 1.3L)), saturationStep(45),
                   gammaStep([](long double x) { return std::pow(x, 1 / 1.6L); })})
                 step(r, g, b);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage frame = picture.copy();
        ASSERT_TRUE(adjustFrame(frame, c.adjustment, frame.rect()));
        // The expected image is built the same way, one pixel at a time, and must match exactly.
        EXPECT_EQ(differingPixels(frame, applySteps(picture, {c.expected})), 0);
    }

    // A few values worked by hand: a half rounds up, the ends clamp.
    const struct {
        const char *name;
        PictureAdjustment adjustment;
        // Brightness 50 maps 0 to 127.5, which becomes 128, and 200 to 327.5, which clamps to 255.
        // Under the steep contrast slope, 127 falls to 0 and 129 rises to 255.
        QRgb in, out;
    } anchors[] = {
        {"brightness 50 adds 127.5", settings(50, 0, 0, 1.0), qRgb(0, 100, 200), qRgb(128, 228, 255)},
        {"brightness -100 subtracts 255", settings(-100, 0, 0, 1.0), qRgb(255, 10, 0), qRgb(0, 0, 0)},
        {"contrast 100 is a threshold at 128", settings(0, 100, 0, 1.0), qRgb(127, 128, 129),
         qRgb(0, 128, 255)},
        {"saturation -100 is the luma", settings(0, 0, -100, 1.0), qRgb(255, 0, 0), qRgb(54, 54, 54)},
        {"gamma 2 is a square root", settings(0, 0, 0, 2.0), qRgb(0, 64, 255), qRgb(0, 128, 255)},
    };
    for (const auto &a : anchors) {
        SCOPED_TRACE(a.name);
        // A one-pixel frame isolates a single hand-worked value.
        QImage frame(1, 1, QImage::Format_RGB32);
        frame.fill(a.in);
        ASSERT_TRUE(adjustFrame(frame, a.adjustment, frame.rect()));
        EXPECT_EQ(frame.pixel(0, 0), a.out);
    }
}

/// A dull picture: luma between about 90 and 160, with colour.
QImage dullPicture()
{
    QImage image(200, 50, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(100 + x / 4, 90 + y + x / 8, 120 - y / 2 + (x % 7));
    }
    return image;
}

/// The integer luma the levels are measured on: Rec. 709, rounded.
int integerLuma(QRgb p)
{
    // The + 5000 rounds the division to the nearest integer; all terms are non-negative, so halves
    // round up.
    return (2126 * qRed(p) + 7152 * qGreen(p) + 722 * qBlue(p) + 5000) / 10000;
}

/// Luma of the pixels of @p images, sorted.
std::vector<int> sortedLumas(const std::vector<QImage> &images)
{
    std::vector<int> lumas;
    for (const QImage &image : images)
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                lumas.push_back(integerLuma(image.pixel(x, y)));
    std::sort(lumas.begin(), lumas.end());
    return lumas;
}

/// @p image stretched from the 0.5 % and 99.5 % luma of @p measured to 0..255.
QImage expectedStretch(const QImage &image, const std::vector<QImage> &measured)
{
    const std::vector<int> lumas = sortedLumas(measured);
    // With 0.5 % cut at each end, the 10000 pixels of one 200 x 50 picture give tail 50, so low is
    // lumas[50] and high is lumas[9949]; two frames give tail 100.
    const size_t tail = lumas.size() * 5 / 1000;
    const long double low = lumas[tail];
    const long double high = lumas[lumas.size() - 1 - tail];
    // The same gain on every channel, from low to 0 and high to 255, clamped beyond them.
    return applySteps(image, {perChannel([&](int v) { return clamped((v - low) * 255 / (high - low)); })});
}

TEST(PictureAdjustmentTest, AutoLevelsStretchesADullPictureAndKeepsItsHue)
{
    const QImage picture = dullPicture();
    QImage frame = picture.copy();
    ASSERT_TRUE(adjustFrame(frame, settings(0, 0, 0, 1.0, true), frame.rect()));
    EXPECT_EQ(differingPixels(frame, expectedStretch(picture, {picture})), 0);

    const std::vector<int> before = sortedLumas({picture});
    const std::vector<int> after = sortedLumas({frame});
    // The input really is dull, so the widening checked below means something.
    EXPECT_GT(before.front(), 80);
    EXPECT_LT(before.back(), 170);
    // The range widens to the channels' ends; the luma's own ends stay inside 0..255 where a
    // channel clips, since every channel takes the same gain.
    const size_t tail = after.size() / 200;
    // The spread between the 0.5 % and 99.5 % lumas must at least triple.
    EXPECT_GT(after[after.size() - 1 - tail] - after[tail],
              3 * (before[before.size() - 1 - tail] - before[tail]));
    int darkest = 255, brightest = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            darkest = std::min({darkest, qRed(p), qGreen(p), qBlue(p)});
            brightest = std::max({brightest, qRed(p), qGreen(p), qBlue(p)});
        }
    // Some channel must reach each end after the stretch.
    EXPECT_EQ(darkest, 0);
    EXPECT_EQ(brightest, 255);
    // The same gain on every channel: a colour that is not clipped keeps its hue.
    int hueOff = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor was(picture.pixel(x, y));
            const QColor now(frame.pixel(x, y));
            // Clipped pixels are skipped because clipping moves the hue. Near-greys with channels
            // within 8 of each other are skipped too, since rounding can swing their hue widely.
            const bool clipped = std::min({now.red(), now.green(), now.blue()}) == 0 ||
                                 std::max({now.red(), now.green(), now.blue()}) == 255;
            const int spread = std::max({was.red(), was.green(), was.blue()}) -
                               std::min({was.red(), was.green(), was.blue()});
            if (!clipped && spread >= 8) {
                // Hues are in degrees, so the distance wraps: 350 against 2 is 12. Any pixel
                // turned by more than 4 counts.
                const int turn = std::abs(was.hsvHue() - now.hsvHue());
                hueOff += std::min(turn, 360 - turn) > 4;
            }
        }
    EXPECT_EQ(hueOff, 0);
}

TEST(PictureAdjustmentTest, AutoLevelsOfAMovieRangeIsOneStretchForEveryFrame)
{
    // Two frames of a scene that darkens; a patch of the same grey stays the same in both.
    QImage bright = dullPicture();
    // The dark frame is the bright one minus 60 per channel; the lowest channel, green 90, falls
    // to 30, so nothing goes below zero.
    QImage dark = dullPicture();
    for (int y = 0; y < dark.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(dark.scanLine(y));
        for (int x = 0; x < dark.width(); ++x)
            line[x] = qRgb(qRed(line[x]) - 60, qGreen(line[x]) - 60, qBlue(line[x]) - 60);
    }
    for (QImage *frame : {&bright, &dark})
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                frame->setPixel(x, y, qRgb(110, 110, 110));
    // Copies go into the range, so bright and dark stay unadjusted for the expected images.
    std::vector<QImage> range{bright.copy(), dark.copy()};
    ASSERT_TRUE(
        FrameCapture::finishRange(range, bright.rect(), settings(0, 0, 0, 1.0, true), Dithering::None));
    // Both frames are stretched by levels measured over the two together.
    EXPECT_EQ(differingPixels(range[0], expectedStretch(bright, {bright, dark})), 0);
    EXPECT_EQ(differingPixels(range[1], expectedStretch(dark, {bright, dark})), 0);
    EXPECT_EQ(range[0].pixel(0, 0), range[1].pixel(0, 0));
    // Each frame alone would stretch differently: the patch would flicker.
    QImage alone = dark.copy();
    ASSERT_TRUE(adjustFrame(alone, settings(0, 0, 0, 1.0, true), alone.rect()));
    // Measured on the dark frame alone, the same grey patch would come out differently.
    EXPECT_NE(alone.pixel(0, 0), range[1].pixel(0, 0));
}

TEST(PictureAdjustmentTest, AutoLevelsMeasuresThePictureNotTheBlackAroundIt)
{
    // Placed at half the frame's width, the picture leaves black beside it.
    const QImage picture = dullPicture();
    // The 128-wide placement covers the left half of the 256 x 64 frame and leaves the right half
    // black.
    const QRect placement(0, 0, 128, 64);
    const FrameCapture plain = FrameCapture::capture(picture, placement, {256, 64}, Dithering::None);
    const FrameCapture stretched =
        FrameCapture::capture(picture, placement, {256, 64}, Dithering::None, settings(0, 0, 0, 1.0, true));
    ASSERT_TRUE(plain.ok() && stretched.ok());
    const QImage placed = plain.frame().copy(placement);
    // Only the placed area is measured and stretched.
    EXPECT_EQ(stretched.frame().copy(placement), expectedStretch(placed, {placed}));
    // The black beside the picture is unchanged by the stretch.
    EXPECT_EQ(stretched.frame().copy(128, 0, 128, 64), plain.frame().copy(128, 0, 128, 64));
}

TEST(PictureAdjustmentTest, ReadsTheSettingsOfTheCommandLine)
{
    const struct {
        const char *text;
        bool valid;
        PictureAdjustment expected;
    } cases[] = {
        {"brightness=10,contrast=-20,saturation=30,gamma=1.5", true, settings(10, -20, 30, 1.5)},
        {"gamma=0.2", true, settings(0, 0, 0, 0.2)},
        {" saturation = -100 , brightness=100", true, settings(100, 0, -100, 1.0)},
        {"gamma=5", true, settings(0, 0, 0, 5.0)},
        {"brightness=101", false, {}},
        {"contrast=-101", false, {}},
        {"saturation=1.5", false, {}},
        {"gamma=0.19", false, {}},
        {"gamma=5.01", false, {}},
        {"gamma=nan", false, {}},
        {"hue=10", false, {}},
        {"brightness", false, {}},
        {"brightness=1,brightness=2", false, {}},
        {"", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString problem;
        const std::optional<PictureAdjustment> read =
            PictureAdjustment::fromText(QString::fromLatin1(c.text), &problem);
        EXPECT_EQ(read.has_value(), c.valid);
        if (read)
            EXPECT_EQ(*read, c.expected);
        else
            EXPECT_FALSE(problem.isEmpty());
    }
}

} // namespace
} // namespace vistrel
