#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace vistrel {

/// True when @p bytes start like a HEIF or AVIF file that libheif can decode (phone photos: .heic), or a HEIF
/// file of the general image brand "mif1", whose pictures libheif may decode.
bool looksLikeHeif(const QByteArray &bytes);

/// The size of the primary picture of the HEIF file in @p bytes, from its header; invalid on failure.
QSize heifSize(const QByteArray &bytes);

/**
 * The primary picture of the HEIF file in @p bytes, decoded by libheif with
 * the rotation, mirroring and cropping the file records already applied.
 *
 * A picture with transparency comes as Format_ARGB32 (or premultiplied), one
 * without as Format_RGB32. Pictures of more than @p maxPixels pixels are
 * refused before any pixel is decoded. A null image on any failure.
 */
QImage readHeif(const QByteArray &bytes, qint64 maxPixels);

} // namespace vistrel
