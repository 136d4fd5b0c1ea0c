// The one capture of a frame from a placed picture, shared by the dialog and make.

#include "imaging/framecapture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace vistrel {
namespace {

const QSize Frame(256, 64);

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/// The pixels of @p image inside and outside @p area, each as the set of distinct colours.
std::pair<std::set<QRgb>, std::set<QRgb>> coloursInAndOut(const QImage &image, QRect area)
{
    std::set<QRgb> in, out;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            (area.contains(x, y) ? in : out).insert(line[x]);
    }
    return {in, out};
}

TEST(FrameCaptureTest, PlacesTheScaledPictureOnABlackFrame)
{
    // A plain colour scales to itself; where the picture does not reach the frame stays black.
    struct Case {
        const char *name;
        QRect placement;
        QRect covered; ///< in frame coordinates
    };
    const Case cases[] = {
        {"inside", {10, 5, 40, 20}, {10, 5, 40, 20}},
        {"enlarged over the corner", {-30, -10, 100, 50}, {0, 0, 70, 40}},
        {"reduced past the right edge", {200, 30, 100, 100}, {200, 30, 56, 34}},
    };
    const QRgb colour = qRgb(100, 150, 200); // no 12-bit level: kept as it is without dithering
    for (const Case &c : cases) {
        const FrameCapture capture =
            FrameCapture::capture(filled({64, 48}, colour), c.placement, Frame, Dithering::None);
        ASSERT_TRUE(capture.ok()) << c.name;
        EXPECT_EQ(capture.error(), FrameCapture::Error::None) << c.name;
        EXPECT_EQ(capture.frame().size(), Frame) << c.name;
        EXPECT_EQ(capture.frame().format(), QImage::Format_RGB32) << c.name;
        const auto [in, out] = coloursInAndOut(capture.frame(), c.covered);
        EXPECT_EQ(in, std::set<QRgb>{colour}) << c.name;
        EXPECT_EQ(out, std::set<QRgb>{qRgb(0, 0, 0)}) << c.name;
    }
}

TEST(FrameCaptureTest, APictureBesideTheFrameOrNoPictureGivesBlack)
{
    const QRgb black = qRgb(0, 0, 0);
    const FrameCapture beside = FrameCapture::capture(filled({64, 48}, qRgb(255, 255, 255)), {300, 0, 64, 48},
                                                      Frame, Dithering::None);
    ASSERT_TRUE(beside.ok());
    EXPECT_EQ(coloursInAndOut(beside.frame(), QRect()).second, std::set<QRgb>{black});

    // A movie frame that could not be decoded leaves the frame black.
    const FrameCapture none = FrameCapture::capture(QImage(), {0, 0, 256, 64}, Frame, Dithering::Ordered);
    ASSERT_TRUE(none.ok());
    EXPECT_EQ(none.frame().size(), Frame);
    EXPECT_EQ(coloursInAndOut(none.frame(), QRect()).second, std::set<QRgb>{black});
}

TEST(FrameCaptureTest, DitheringBringsEveryChannelToTwelveBits)
{
    // A gradient leaves many values between the 16 levels of a channel.
    QImage gradient(256, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            gradient.setPixel(x, y, qRgb(x, (x + y * 3) % 256, 255 - x));
    for (Dithering method : {Dithering::Ordered, Dithering::Diffusion}) {
        const FrameCapture capture = FrameCapture::capture(gradient, {0, 0, 256, 64}, Frame, method);
        ASSERT_TRUE(capture.ok());
        const auto [in, out] = coloursInAndOut(capture.frame(), QRect(QPoint(0, 0), Frame));
        for (QRgb pixel : in) {
            EXPECT_EQ(qRed(pixel) % 17, 0);
            EXPECT_EQ(qGreen(pixel) % 17, 0);
            EXPECT_EQ(qBlue(pixel) % 17, 0);
        }
    }
    // Without dithering the colours stay as scaled: saving rounds them.
    const FrameCapture plain = FrameCapture::capture(gradient, {0, 0, 256, 64}, Frame, Dithering::None);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.frame(), gradient);
}

TEST(FrameCaptureTest, SizesThatCannotBeCapturedAreErrors)
{
    const QImage picture = filled({64, 48}, qRgb(10, 20, 30));
    struct Case {
        const char *name;
        QRect placement;
        QSize frame;
    };
    const Case cases[] = {
        {"a frame of no width", {0, 0, 64, 48}, {0, 64}},
        {"a placement of no width", {0, 0, 0, 48}, Frame},
        {"a placement beyond the largest scaled picture", {0, 0, 16385, 16385}, Frame},
        {"a side beyond the largest", {0, 0, (1 << 20) + 1, 1}, Frame},
    };
    for (const Case &c : cases) {
        const FrameCapture capture = FrameCapture::capture(picture, c.placement, c.frame, Dithering::None);
        EXPECT_FALSE(capture.ok()) << c.name;
        EXPECT_EQ(capture.error(), FrameCapture::Error::PlacementTooLarge) << c.name;
        EXPECT_TRUE(capture.frame().isNull()) << c.name;
    }
}

} // namespace
} // namespace vistrel
