#pragma once

#include <QImage>
#include <QSize>

namespace vistrel {

/// Stretch filters of the resampling bitmap; the program uses the linear one only.
enum TStretchFilter { sfLinear };

/**
 * The resampling bitmap: draws a whole source picture into a destination of
 * another size with the linear filter.
 *
 * Equal sizes copy the pixels unchanged. Enlarging a source of at least 2 x 2
 * pixels interpolates bilinearly; every other case (reducing, or a 1-pixel
 * wide or high source) resamples with a separable tent kernel widened by the
 * reduction factor. Works on and returns Format_RGB32 images.
 */
class TBitmap32 {
public:
    /// @p source resampled to @p size; a null image for an empty size or source.
    static QImage Stretch(const QImage &source, QSize size, TStretchFilter filter = sfLinear);
};

} // namespace vistrel
