#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

namespace vistrel {

/// A colour value: red in bits 0-7, green in 8-15, blue in 16-23, top byte 0.
using ColorValue = quint32;

/// Composes a colour value from its three channels.
constexpr ColorValue makeColor(quint8 red, quint8 green, quint8 blue)
{
    return ColorValue(red) | (ColorValue(green) << 8) | (ColorValue(blue) << 16);
}

/// The colour value of an opaque QRgb.
constexpr ColorValue rgbToColor(QRgb rgb)
{
    return makeColor(quint8(qRed(rgb)), quint8(qGreen(rgb)), quint8(qBlue(rgb)));
}

/// The opaque QRgb of a colour value.
constexpr QRgb colorToRgb(ColorValue color)
{
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

/// Pixel format of every frame bitmap: 8 bits a channel, what is written reads back unchanged.
inline constexpr QImage::Format FrameFormat = QImage::Format_RGB32;

/// A new frame bitmap of @p width x @p height, black; a null image when it cannot be held.
QImage newFrameBitmap(int width, int height);

/// @p image in the frame format (a shallow copy when it already is).
QImage toFrameFormat(const QImage &image);

/**
 * Writes @p image to @p path in @p format ("bmp", "jpg" or "png") through a
 * temporary file that replaces the target only when every byte is written.
 * JPEG files are baseline colour JPEGs of quality 90. Returns an empty text
 * on success, else what went wrong; a failed write leaves no file behind.
 */
QString writePictureFile(const QImage &image, const QString &path, const QByteArray &format);

} // namespace vistrel
