#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace vistrel {

/// A picture read for automatic placement and where it covers the frame.
struct AutoPlacedPicture {
    /// The picture as the Add Picture dialog holds it after Auto; null when it cannot be read.
    QImage picture;
    /// The picture's upright size at full scale (picture's size unless it was decoded reduced).
    QSize fullSize;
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
 * Reads the picture of @p path for @p placement over a frame of @p frameSize
 * (decoded reduced where the placement allows), or for automatic placement
 * when @p placement is null, as autoPlacePicture(). The result's placement is
 * @p placement or the automatic one.
 */
AutoPlacedPicture placePictureFile(const QString &path, QRect placement, QSize frameSize);

} // namespace vistrel
