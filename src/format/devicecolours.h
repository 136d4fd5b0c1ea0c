#pragma once

#include <QImage>
#include <QtGlobal>

#include <array>

namespace vistrel {

/**
 * The colours the head unit shows: every channel of every pixel moved to the
 * nearest of the display's 16 levels (multiples of 17), exactly as saving
 * stores it. Frames that already hold device colours come back unchanged.
 */

/// The device level of every 8-bit channel value, KbmFile::roundChannel of it: the one table of levels.
const std::array<quint8, 256> &deviceLevels();

/// A copy of @p image in device colours, in the frame format; null when it cannot be held.
QImage toDeviceColours(const QImage &image);

/// Moves every pixel of @p image (frame format) to device colours in place; false when
/// @p image is null or not in the frame format.
bool applyDeviceColours(QImage &image);

} // namespace vistrel
