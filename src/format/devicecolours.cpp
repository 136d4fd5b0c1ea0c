/*
 * Maps each red, green and blue value of a frame to the level the device shows, through a
 * 256-entry table built from KbmFile::roundChannel; toDeviceColours works on a deep copy.
 */
#include "format/devicecolours.h"

#include "format/kbmfile.h"
#include "format/raster.h"

#include <array>

namespace vistrel {

const std::array<quint8, 256> &deviceLevels()
{
    // Built once, on the first call; later calls reuse it.
    static const std::array<quint8, 256> table = [] {
        std::array<quint8, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = KbmFile::roundChannel(quint8(v));
        return t;
    }();
    return table;
}

bool applyDeviceColours(QImage &image)
{
    // Other formats are left unchanged and reported with false.
    if (image.isNull() || image.format() != FrameFormat)
        return false;
    const auto &level = deviceLevels();
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            // qRgb makes every pixel opaque.
            line[x] = qRgb(level[size_t(qRed(p))], level[size_t(qGreen(p))], level[size_t(qBlue(p))]);
        }
    }
    return true;
}

QImage toDeviceColours(const QImage &image)
{
    if (image.isNull())
        return {};
    QImage copy = toFrameFormat(image).copy();
    if (copy.isNull() || !applyDeviceColours(copy))
        return {};
    return copy;
}

} // namespace vistrel
