#pragma once

#include <QIODevice>

namespace vistrel {

/**
 * The EXIF orientation (1 to 8) recorded in the WebP file open in @p device,
 * found by walking its chunks without reading the picture's data; 1 when the
 * file is no WebP file or has no orientation or a broken one. The device's
 * position is kept.
 */
int webpOrientation(QIODevice &device);

} // namespace vistrel
