#pragma once

#include <QRect>
#include <QSize>

namespace vistrel {
class MovieReader;
}

namespace vistrel::cli {

/**
 * The placement the dialog's Auto gives the frames @p first to @p last of
 * @p movie over a frame of @p frameSize, from the same sampled frames; null
 * when none of them can be decoded.
 */
QRect autoPlaceMovie(MovieReader &movie, int first, int last, QSize frameSize);

} // namespace vistrel::cli
