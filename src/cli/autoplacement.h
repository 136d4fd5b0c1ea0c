#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vistrel {
class MovieReader;
}

namespace vistrel::cli {

/// A picture read for `--place auto` and where it covers the frame.
struct AutoPlacedPicture {
    /// The picture as the Add Picture dialog holds it after Auto; null when it cannot be read.
    QImage picture;
    /// Its placement over the frame; null when it has none.
    QRect placement;
};

/**
 * Reads the picture of @p path as the Add Picture dialog does (for the frame,
 * then finer when the cover size needs it) and places it over a frame of
 * @p frameSize as the dialog's Auto does.
 */
AutoPlacedPicture autoPlacePicture(const QString &path, QSize frameSize);

/**
 * The placement the dialog's Auto gives the frames @p first to @p last of
 * @p movie over a frame of @p frameSize, from the same sampled frames; null
 * when none of them can be decoded.
 */
QRect autoPlaceMovie(MovieReader &movie, int first, int last, QSize frameSize);

} // namespace vistrel::cli
