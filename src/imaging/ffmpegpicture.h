#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace vistrel {

/// Bytes from the start of a file that looksLikeFfmpegPicture() needs to see.
inline constexpr qint64 FfmpegProbeBytes = 2048;

/**
 * True when one of FFmpeg's image decoders takes the file that starts with
 * @p head and is named @p fileName: by the content for PCX, SGI, Sun raster,
 * XWD, QOI and DPX; by the name (.tga, .targa, ...) and a plausible
 * header for TGA, which has no signature. Formats Qt reads (BMP, PNG, ...)
 * are never taken here. The pixels are not decoded.
 */
bool looksLikeFfmpegPicture(const QByteArray &head, const QString &fileName);

/**
 * The picture in @p bytes (the whole file named @p fileName), decoded by
 * FFmpeg's image decoder for it, see looksLikeFfmpegPicture().
 *
 * A picture with transparency comes as Format_ARGB32, one without as
 * Format_RGB32. Pictures of more than @p maxPixels pixels are refused before
 * their pixel memory is taken. A null image on any failure.
 */
QImage readWithFfmpeg(const QByteArray &bytes, const QString &fileName, qint64 maxPixels);

/**
 * The open dialog's entries of the formats read through FFmpeg here: pairs of
 * a description ("PCX Image") and its patterns ("*.pcx"), one pair a format
 * whose decoder this FFmpeg has.
 */
QList<QPair<QString, QStringList>> ffmpegPictureFormats();

} // namespace vistrel
