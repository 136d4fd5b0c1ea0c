#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vistrel {

/**
 * Where the target window lies in the picture area, and the cut of a frame
 * out of a scaled picture placed over it.
 */
class CropGeometry {
public:
    /// Largest width or height a picture may be scaled to.
    static constexpr int MaxPlacementSide = 1 << 20;
    /// Largest number of pixels of a picture scaled to its placement (1 GiB at 4 bytes a pixel).
    static constexpr qint64 MaxPlacementPixels = qint64(1) << 28;

    /**
     * True when a picture may be scaled to @p size: both sides at least 1,
     * neither above MaxPlacementSide and the pixel count within
     * MaxPlacementPixels. Larger sizes would need more memory than a bitmap
     * can be given.
     */
    static bool placementFits(QSize size);

    /// Upper left corner (gx, gy) of a @p target window centred in a @p grid, halves truncated.
    static QPoint targetOrigin(QSize grid, QSize target);

    /**
     * The crop rectangle in coordinates of the scaled picture: left gx - X,
     * top gy - Y, the size of the target window.
     */
    static QRect cropRect(QRect picture, QPoint origin, QSize target);

    /**
     * Cuts @p crop out of @p scaled (the picture already scaled to its bounds)
     * into a new Format_RGB32 bitmap of the crop's size. Pixels of the crop
     * that lie outside the scaled picture are black.
     */
    static QImage cut(const QImage &scaled, QRect crop);

    /**
     * One frame of @p frame size from @p source scaled with the linear filter
     * to @p placement's size and put with its upper left corner at
     * @p placement's position in the frame (negative allowed). Where the
     * picture does not cover the frame it is black. A null image when
     * @p placement's size does not fit (placementFits) or the source is null.
     */
    static QImage placeOnFrame(const QImage &source, QRect placement, QSize frame);
};

} // namespace vistrel
