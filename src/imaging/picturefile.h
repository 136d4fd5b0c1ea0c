#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vistrel {

/// Largest number of pixels a picture read from disk may have.
inline constexpr qint64 MaxPicturePixels = qint64(16384) * 16384;

/**
 * True when a picture reader takes @p fileName by its content, whatever its
 * name: JPEG, HEIF/HEIC, any format Qt's image readers recognise (BMP, PNG,
 * GIF, WebP, TIFF, ...), or one of FFmpeg's image formats (PCX, SGI, Sun
 * raster, XWD, QOI, ...); a TGA file, which has no signature, by its name.
 * The pixels are not decoded.
 */
bool isPictureFile(const QString &fileName);

/**
 * The size of the picture in @p fileName as its header gives it (before any
 * camera orientation is applied), without decoding its pixels; an invalid size
 * when no reader takes the file or its header tells no size.
 */
QSize pictureFileSize(const QString &fileName);

/**
 * Reads a picture as Format_RGB32, upright and as the display shows it.
 *
 * The reader is chosen by the content: libjpeg, libheif, Qt's readers, then
 * FFmpeg's image decoders for what no Qt reader takes; only TGA goes by its
 * name, see looksLikeFfmpegPicture(). The orientation a
 * camera recorded is applied; a picture with transparency is composed over
 * black. GIF and WebP give their first frame. Pictures of more than
 * MaxPicturePixels pixels are refused before their pixels are decoded.
 *
 * @p placedSize is the size the picture is about to be scaled to, if known.
 * When a JPEG picture is at least four times that size on both sides, it is
 * decoded reduced by 1/2, 1/4 or 1/8, see jpegReductionFor(); the result then
 * has the reduced size, each side rounded up. Returns a null image on any failure.
 */
QImage loadPictureFile(const QString &fileName, QSize placedSize = QSize());

/**
 * The reduction 1 / d (d = 1, 2, 4 or 8) that a JPEG picture of
 * @p storedSize is decoded at when it is placed at @p placedSize (already
 * turned like the stored picture): the largest d that keeps the reduced
 * picture (@p storedSize / d, before rounding) at least twice @p placedSize on
 * both sides, so the resampler's result stays within one display level of a
 * full decode. Sides that d does not divide reduce too: see JpegReader::read().
 */
int jpegReductionFor(QSize storedSize, QSize placedSize);

/// @p image as Format_RGB32, with any transparency composed over black.
QImage composedOverBlack(const QImage &image);

} // namespace vistrel
