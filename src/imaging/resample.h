#pragma once

#include "core/cpupaths.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QtGlobal>

namespace vistrel {

/*
 * The resampler: draws a whole source picture into a destination of another
 * size with a linear filter.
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
 *
 * The passes run on the instruction-set path given (by default
 * CpuPaths::Current()), or the best one below it that the processor runs;
 * every path gives the same pixels.
 */

/// Largest destination, in pixels, that resample() produces (a null image beyond).
inline constexpr qint64 MaxResampledPixels = qint64(1) << 28;

/// @p source resampled to @p size; a null image for an empty size or source.
QImage resample(const QImage &source, QSize size, CpuPath path = CpuPaths::current());

/**
 * The pixels in @p region of resample(@p source, @p size), computed without
 * building the rest of the destination. @p region is clipped to the
 * destination; the result has the clipped region's size (a null image when
 * nothing remains). Only the region counts against MaxResampledPixels.
 */
QImage resampleRegion(const QImage &source, QSize size, QRect region, CpuPath path = CpuPaths::current());

} // namespace vistrel
