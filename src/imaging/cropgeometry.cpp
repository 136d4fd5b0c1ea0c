#include "imaging/cropgeometry.h"

#include "format/raster.h"
#include "imaging/resample.h"

#include <algorithm>

namespace vistrel {

QPoint CropGeometry::targetOrigin(QSize grid, QSize target)
{
    // C++ division truncates toward zero, as the window's own arithmetic does.
    return QPoint((grid.width() - target.width()) / 2, (grid.height() - target.height()) / 2);
}

QRect CropGeometry::cropRect(QRect picture, QPoint origin, QSize target)
{
    return QRect(QPoint(origin.x() - picture.x(), origin.y() - picture.y()), target);
}

bool CropGeometry::placementFits(QSize size)
{
    return size.width() >= 1 && size.height() >= 1 && size.width() <= MaxPlacementSide &&
           size.height() <= MaxPlacementSide && qint64(size.width()) * size.height() <= MaxPlacementPixels;
}

QImage CropGeometry::cut(const QImage &scaled, QRect crop)
{
    if (crop.isEmpty())
        return QImage();
    QImage frame = newFrameBitmap(crop.width(), crop.height());
    if (frame.isNull() || scaled.isNull())
        return frame;
    const QImage rgb = toFrameFormat(scaled);
    const QRect inside = crop.intersected(rgb.rect());
    if (inside.isEmpty())
        return frame;
    const int dx = inside.left() - crop.left();
    const int dy = inside.top() - crop.top();
    for (int y = 0; y < inside.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(inside.top() + y)) + inside.left();
        QRgb *out = reinterpret_cast<QRgb *>(frame.scanLine(dy + y)) + dx;
        std::copy(in, in + inside.width(), out);
    }
    return frame;
}

QImage CropGeometry::placeOnFrame(const QImage &source, QRect placement, QSize frame)
{
    if (source.isNull() || frame.isEmpty() || !placementFits(placement.size()))
        return QImage();
    // A picture that misses the frame leaves it black (compared in 64 bits:
    // far-off positions must not overflow the rectangles below).
    if (qint64(placement.x()) >= frame.width() || qint64(placement.y()) >= frame.height() ||
        qint64(placement.x()) + placement.width() <= 0 || qint64(placement.y()) + placement.height() <= 0)
        return newFrameBitmap(frame.width(), frame.height());
    // Only the part of the scaled picture inside the frame is computed; it
    // holds the same pixels as the matching part of the whole scaled picture.
    const QRect crop(QPoint(-placement.x(), -placement.y()), frame);
    const QRect needed = crop.intersected(QRect(QPoint(0, 0), placement.size()));
    if (needed.isEmpty())
        return newFrameBitmap(frame.width(), frame.height());
    const QImage part = resampleRegion(source, placement.size(), needed);
    if (part.isNull())
        return QImage();
    return cut(part, crop.translated(-needed.topLeft()));
}

} // namespace vistrel
