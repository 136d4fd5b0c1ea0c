#pragma once

// What the text tests read off a frame: its colours and where it differs from a background.

#include <QImage>
#include <QRect>
#include <QSet>

namespace vistrel::test {

/// Every colour of @p image (Format_RGB32).
inline QSet<QRgb> coloursOf(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            colours.insert(line[x]);
    }
    return colours;
}

/// True where @p image (Format_RGB32) differs from @p background, as a one-byte mask (0 or 1).
inline QImage inkMask(const QImage &image, QRgb background)
{
    QImage mask(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = mask.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out[x] = (line[x] | 0xff000000u) != (background | 0xff000000u) ? 1 : 0;
    }
    return mask;
}

/// The box of the set pixels of @p mask; null when none is set.
inline QRect maskBox(const QImage &mask)
{
    QRect box;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x) {
            if (line[x])
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

/// How many pixels of @p mask are set.
inline int maskCount(const QImage &mask)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < mask.width(); ++x)
            count += line[x];
    }
    return count;
}

/// True when every pixel set in @p part is set in @p whole.
inline bool maskWithin(const QImage &part, const QImage &whole)
{
    for (int y = 0; y < part.height(); ++y) {
        const uchar *a = part.constScanLine(y);
        const uchar *b = whole.constScanLine(y);
        for (int x = 0; x < part.width(); ++x) {
            if (a[x] && !b[x])
                return false;
        }
    }
    return true;
}

} // namespace vistrel::test
