/*
 * Makes frame bitmaps in FrameFormat: new ones filled with black when they could be allocated, and
 * copies of others converted only when their format differs.
 */
#include "kbm/raster.h"

namespace vistrel {

QImage newFrameBitmap(int width, int height)
{
    QImage image(width, height, FrameFormat);
    if (!image.isNull())
        image.fill(Qt::black);
    return image;
}

QImage toFrameFormat(const QImage &image)
{
    if (image.format() == FrameFormat)
        return image;
    return image.convertToFormat(FrameFormat);
}

} // namespace vistrel
