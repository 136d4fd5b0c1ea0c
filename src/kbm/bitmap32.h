#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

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
 *
 * Sampling convention: pixel centres are aligned, so destination pixel x
 * samples the source at (x + 0.5) * source / destination - 0.5; taps that
 * fall outside the source are left out and the remaining weights
 * renormalised (at the edges bilinear interpolation clamps to the edge pixel).
 * Weights are fixed-point numbers that sum exactly to one, so a uniform
 * picture stays exactly uniform at every size.
 */
class TBitmap32 {
public:
    /// Largest destination, in pixels, that Stretch produces (a null image beyond).
    static constexpr qint64 MaxPixels = qint64(1) << 28;

    /// @p source resampled to @p size; a null image for an empty size or source.
    static QImage Stretch(const QImage &source, QSize size, TStretchFilter filter = sfLinear);

    /**
     * The pixels in @p region of Stretch(@p source, @p size), computed without
     * building the rest of the destination. @p region is clipped to the
     * destination; the result has the clipped region's size (a null image when
     * nothing remains). Only the region counts against MaxPixels.
     */
    static QImage StretchRegion(const QImage &source, QSize size, QRect region,
                                TStretchFilter filter = sfLinear);
};

} // namespace vistrel
