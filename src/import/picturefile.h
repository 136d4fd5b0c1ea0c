#pragma once

#include <QImage>
#include <QString>

namespace vistrel {

/// How a picture file is read, chosen by its extension alone.
enum class PictureKind {
    Bitmap, ///< .bmp and .pcx: the BMP reader (a real PCX file fails)
    Jpeg,   ///< .jpg and .jpeg: the JPEG reader
    Other   ///< any other extension: not read
};

/// The reader that @p fileName's extension selects (case ignored).
PictureKind pictureKindOf(const QString &fileName);

/**
 * Reads a BMP or JPEG picture as a Format_RGB32 image.
 *
 * The reader is chosen by the extension, never by the content. Pictures whose
 * decoded size the machine cannot hold are refused. Returns a null image on
 * any failure and for PictureKind::Other.
 */
QImage loadPictureFile(const QString &fileName);

/// Largest number of pixels a picture read from disk may have.
inline constexpr qint64 MaxPicturePixels = qint64(16384) * 16384;

} // namespace vistrel
