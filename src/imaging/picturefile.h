#pragma once

#include "imaging/decodeprogress.h"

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

/// A picture read from a file, and the size it has at full scale.
struct DecodedPicture {
    /// Format_RGB32, upright, as the display shows it; reduced when decoded for a small placement. Null on
    /// any failure.
    QImage picture;
    /// The picture's upright size at full scale: picture's size unless it was decoded reduced.
    QSize fullSize;
};

/**
 * Reads a picture as Format_RGB32, upright and as the display shows it.
 *
 * The reader is chosen by the content: libjpeg, libpng, libheif, Qt's
 * readers, then FFmpeg's image decoders for what no Qt reader takes; only TGA
 * goes by its name, see looksLikeFfmpegPicture(). The orientation a camera
 * recorded is applied; a picture with transparency is composed over black.
 * GIF and WebP give their first frame. Pictures of more than MaxPicturePixels
 * pixels are refused before their pixels are decoded. JPEG and PNG pictures
 * are decoded row by row straight into the result, whatever their bit depth
 * (16-bit PNG channels scaled to 8 bits), so they take 4 bytes a pixel.
 *
 * @p placedSize is the size the picture is about to be scaled to, if known.
 * When a JPEG picture is at least four times that size on both sides, it is
 * decoded reduced by 1/2, 1/4 or 1/8, see jpegReductionFor(); the result then
 * has the reduced size, each side rounded up.
 *
 * The JPEG and PNG decoders tell @p progress their rows as they go, and stop
 * with no picture when it answers false; the other readers never call it.
 */
DecodedPicture decodePictureFile(const QString &fileName, QSize placedSize = QSize(),
                                 const DecodeProgress &progress = {});

/// The picture of decodePictureFile(); a null image on any failure.
QImage loadPictureFile(const QString &fileName, QSize placedSize = QSize(),
                       const DecodeProgress &progress = {});

/**
 * True when a picture of @p fullSize decoded at @p decodedSize (maybe
 * reduced) holds all the detail a placement at @p placedSize takes: reading
 * it for that placement would decode it no finer.
 */
bool decodeSuffices(QSize fullSize, QSize decodedSize, QSize placedSize);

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
