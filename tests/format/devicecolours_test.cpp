// Device colours: every channel moved to the display's 16 levels, as saving stores it.

#include "format/devicecolours.h"
#include "format/raster.h"

#include <gtest/gtest.h>

using namespace vistrel;

namespace {

/// The level the display shows for an 8-bit channel value: the nearest multiple of 17,
/// halves (remainder 8 or less) going down.
int expectedLevel(int v)
{
    const int r = v % 17;
    return r <= 8 ? v - r : v + 17 - r;
}

} // namespace

TEST(DeviceColours, EveryChannelValueMovesToItsLevel)
{
    QImage image(256, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, y == 0 ? qRgb(x, 0, 0) : y == 1 ? qRgb(0, x, 0) : qRgb(0, 0, x));
    const QImage shown = toDeviceColours(image);
    ASSERT_EQ(shown.size(), image.size());
    ASSERT_EQ(shown.format(), FrameFormat);
    for (int x = 0; x < 256; ++x) {
        const int level = expectedLevel(x);
        EXPECT_EQ(shown.pixel(x, 0), qRgb(level, 0, 0)) << x;
        EXPECT_EQ(shown.pixel(x, 1), qRgb(0, level, 0)) << x;
        EXPECT_EQ(shown.pixel(x, 2), qRgb(0, 0, level)) << x;
    }
    EXPECT_EQ(image.pixel(10, 0), qRgb(10, 0, 0)) << "the source is left as it was";
}

TEST(DeviceColours, DeviceFramesStayAndOtherFormatsAreConverted)
{
    QImage device(4, 1, QImage::Format_RGB32);
    device.fill(qRgb(17, 34, 255));
    EXPECT_EQ(toDeviceColours(device), device);

    QImage rgb888(2, 1, QImage::Format_RGB888);
    rgb888.fill(QColor(9, 8, 200));
    const QImage shown = toDeviceColours(rgb888);
    EXPECT_EQ(shown.format(), FrameFormat);
    EXPECT_EQ(shown.pixel(1, 0), qRgb(17, 0, 204));

    QImage wrongFormat = rgb888;
    EXPECT_FALSE(applyDeviceColours(wrongFormat));
    QImage null;
    EXPECT_FALSE(applyDeviceColours(null));
    EXPECT_TRUE(toDeviceColours(QImage()).isNull());
}
