#pragma once

#include <QImage>

namespace vistrel {

/**
 * @p from and @p to mixed in linear light: every channel decoded from sRGB
 * with its exact transfer function, mixed as (1 - @p weight) · from +
 * @p weight · to, and encoded again to the nearest 8-bit code. Weight 0 gives
 * @p from, 1 gives @p to; the middle of black and white is 188, not 128.
 * Both images are frame-format (RGB32) images of one size; a null image
 * otherwise or when the result cannot be held.
 */
QImage mixInLinearLight(const QImage &from, const QImage &to, double weight);

} // namespace vistrel
