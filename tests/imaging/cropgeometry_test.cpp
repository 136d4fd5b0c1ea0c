/*
 * Tests the steps of putting a picture on a frame. targetOrigin centres a target window in a grid,
 * and cropRect turns that window into picture coordinates. cut copies a rectangle and fills black
 * wherever it leaves the picture, and placeOnFrame scales the picture to a placement rectangle and
 * cuts the frame out of it. Placements too large to hold are refused. Most placeOnFrame
 * expectations are built from resample, resampleRegion and cut, so these tests tie the functions
 * together rather than fix pixel values.
 */
#include "imaging/cropgeometry.h"
#include "imaging/resample.h"
#include "support/testimages.h"

#include <gtest/gtest.h>

using vistrel::CropGeometry;
using vistrel::resample;
using vistrel::resampleRegion;

using vistrel::test::randomImage;

namespace {

/// Counts the pixels of @p area in @p image that are not black.
int nonBlackIn(const QImage &image, QRect area)
{
    // The area uses inclusive bounds through bottom() and right(), and must lie inside the image.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] != qRgb(0, 0, 0))
                ++count;
    return count;
}

} // namespace

// Each axis gives (grid - target) / 2 with integer division truncating toward zero. For example,
// (100 - 256) / 2 = -78 and (51 - 64) / 2 = -6, while 641 gives 385 / 2 = 192.
TEST(CropGeometry, TargetWindowIsCentredWithHalvesTruncatedTowardZero)
{
    struct Case {
        QSize grid, target;
        QPoint origin;
    };
    const Case cases[] = {
        {{640, 480}, {256, 64}, {192, 208}}, {{641, 481}, {256, 64}, {192, 208}},
        {{256, 64}, {256, 64}, {0, 0}},      {{100, 50}, {256, 64}, {-78, -7}},
        {{101, 51}, {256, 64}, {-77, -6}},   {{0, 0}, {256, 64}, {-128, -32}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CropGeometry::targetOrigin(c.grid, c.target), c.origin)
            << c.grid.width() << "x" << c.grid.height();
}

// The crop is the origin minus the placement's top left, with the target's size. For example, (192
// - 10, 208 - 20) = (182, 188), and (192 - 500, 208 + 40) = (-308, 248).
TEST(CropGeometry, CropRectIsTheTargetWindowInPictureCoordinates)
{
    EXPECT_EQ(CropGeometry::cropRect(QRect(10, 20, 300, 100), QPoint(192, 208), QSize(256, 64)),
              QRect(182, 188, 256, 64));
    EXPECT_EQ(CropGeometry::cropRect(QRect(192, 208, 256, 64), QPoint(192, 208), QSize(256, 64)),
              QRect(0, 0, 256, 64));
    EXPECT_EQ(CropGeometry::cropRect(QRect(500, -40, 20, 20), QPoint(192, 208), QSize(256, 64)),
              QRect(-308, 248, 256, 64));
}

TEST(CropGeometry, CutCopiesInsideAndFillsBlackOutside)
{
    const QImage scaled = randomImage(300, 100, 3);
    struct Case {
        const char *name;
        QRect crop;
    };
    const Case cases[] = {
        {"inside", {20, 10, 256, 64}},
        {"left and top outside", {-30, -5, 256, 64}},
        {"right and bottom outside", {100, 60, 256, 64}},
        {"fully outside", {400, 0, 256, 64}},
        {"larger than the picture", {-10, -10, 320, 120}},
    };
    for (const Case &c : cases) {
        const QImage frame = CropGeometry::cut(scaled, c.crop);
        ASSERT_EQ(frame.size(), c.crop.size()) << c.name;
        // The result is RGB32 whatever the source format.
        ASSERT_EQ(frame.format(), QImage::Format_RGB32) << c.name;
        const QRect inside = c.crop.intersected(scaled.rect());
        const QRect insideInFrame = inside.translated(-c.crop.topLeft());
        // In the fully outside case nothing is copied, and only the black check applies.
        if (!inside.isEmpty()) {
            EXPECT_EQ(frame.copy(insideInFrame), scaled.copy(inside)) << c.name;
        }
        // Every pixel of the frame outside the picture is black.
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                if (!insideInFrame.contains(x, y)) {
                    ASSERT_EQ(reinterpret_cast<const QRgb *>(frame.constScanLine(y))[x], qRgb(0, 0, 0))
                        << c.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// A placement exactly covering the frame equals a plain resample to 256x64, even from a 1x1
// picture.
TEST(CropGeometry, UntouchedPlacementIsTheWholePictureStretchedOverTheFrame)
{
    for (const QSize sourceSize : {QSize(4000, 300), QSize(100, 25), QSize(256, 64), QSize(1, 1)}) {
        const QImage source = randomImage(sourceSize.width(), sourceSize.height(), 11);
        EXPECT_EQ(CropGeometry::placeOnFrame(source, QRect(0, 0, 256, 64), QSize(256, 64)),
                  resample(source, QSize(256, 64)))
            << sourceSize.width() << "x" << sourceSize.height();
    }
}

// A placement of the picture's own size at the origin scales nothing, so the frame is the
// picture's top-left 256x64 part.
TEST(CropGeometry, OriginalSizePlacementGivesTheUpperLeftPixelsUnscaled)
{
    const QImage source = randomImage(400, 300, 5);
    EXPECT_EQ(CropGeometry::placeOnFrame(source, QRect(0, 0, 400, 300), QSize(256, 64)),
              source.copy(0, 0, 256, 64));
}

// The frame sees the scaled picture from (-x, -y). For example, {-10, 5, 300, 80} is scaled to
// 300x80 and cut at (10, -5), which leaves the top five rows black.
TEST(CropGeometry, PlacementCutsTheScaledPictureAtMinusXMinusY)
{
    const QImage source = randomImage(640, 480, 8);
    const QRect placements[] = {
        {-10, 5, 300, 80}, {30, -200, 500, 700}, {-1000, -1000, 1200, 1100}, {100, 20, 50, 30}};
    for (const QRect &placement : placements) {
        const QImage expected = CropGeometry::cut(resample(source, placement.size()),
                                                  QRect(-placement.x(), -placement.y(), 256, 64));
        EXPECT_EQ(CropGeometry::placeOnFrame(source, placement, QSize(256, 64)), expected)
            << placement.x() << "," << placement.y() << " " << placement.width() << "x" << placement.height();
    }
    // A small picture in the middle leaves the rest of the frame black.
    const QImage small = CropGeometry::placeOnFrame(source, QRect(100, 20, 50, 30), QSize(256, 64));
    // The picture covers columns 100 to 149, so columns 0 to 99 and 150 to 255 stay black.
    EXPECT_EQ(nonBlackIn(small, QRect(0, 0, 100, 64)), 0);
    EXPECT_EQ(nonBlackIn(small, QRect(150, 0, 106, 64)), 0);
}

TEST(CropGeometry, PicturesMissingTheFrameLeaveItBlack)
{
    const QImage source = randomImage(40, 30, 2);
    // These placements lie just off each edge of the frame, or at coordinates near the limits of
    // int. Every one must still give a full-size black frame.
    const QRect placements[] = {{256, 0, 40, 30},
                                {0, 64, 40, 30},
                                {-40, 0, 40, 30},
                                {0, -30, 40, 30},
                                {2147483000, 2147483000, 100, 100},
                                {-2147483000, 0, 100, 100}};
    for (const QRect &placement : placements) {
        const QImage frame = CropGeometry::placeOnFrame(source, placement, QSize(256, 64));
        ASSERT_EQ(frame.size(), QSize(256, 64));
        EXPECT_EQ(nonBlackIn(frame, frame.rect()), 0) << placement.x() << "," << placement.y();
    }
}

TEST(CropGeometry, PlacementSizesThatCannotBeHeldAreRefused)
{
    const QImage source = randomImage(30, 20, 4);
    // A 20000-square placement, a side of MaxPlacementSide + 1, a zero width and a null source all
    // give a null image.
    EXPECT_TRUE(CropGeometry::placeOnFrame(source, QRect(0, 0, 20000, 20000), QSize(256, 64)).isNull());
    EXPECT_TRUE(
        CropGeometry::placeOnFrame(source, QRect(0, 0, CropGeometry::MaxPlacementSide + 1, 1), QSize(256, 64))
            .isNull());
    EXPECT_TRUE(CropGeometry::placeOnFrame(source, QRect(0, 0, 0, 64), QSize(256, 64)).isNull());
    EXPECT_TRUE(CropGeometry::placeOnFrame(QImage(), QRect(0, 0, 256, 64), QSize(256, 64)).isNull());
    EXPECT_FALSE(CropGeometry::placementFits(QSize(20000, 20000)));
    EXPECT_TRUE(CropGeometry::placementFits(QSize(16000, 16000)));
    // The largest sizes that fit are computed for the frame's part only.
    const QImage big = CropGeometry::placeOnFrame(source, QRect(-8000, -8000, 16000, 16000), QSize(256, 64));
    ASSERT_EQ(big.size(), QSize(256, 64));
    EXPECT_EQ(big, resampleRegion(source, QSize(16000, 16000), QRect(8000, 8000, 256, 64)));
}
