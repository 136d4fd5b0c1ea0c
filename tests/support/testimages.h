#pragma once

#include <QImage>
#include <QPoint>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>

namespace vistrel::test {

/// An opaque RGB32 picture of random colours, the same for the same seed.
inline QImage randomImage(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

/// The stored pixel that position (x, y) of the upright picture shows, for EXIF @p orientation.
inline QPoint storedPixelOf(int orientation, int x, int y, int storedWidth, int storedHeight)
{
    const int w = storedWidth - 1, h = storedHeight - 1;
    switch (orientation) {
    case 2:
        return {w - x, y};
    case 3:
        return {w - x, h - y};
    case 4:
        return {x, h - y};
    case 5:
        return {y, x};
    case 6:
        return {y, h - x};
    case 7:
        return {w - y, h - x};
    case 8:
        return {w - y, x};
    default:
        return {x, y};
    }
}

/// True when every pixel of a 32-bit @p image is fully opaque.
inline bool allOpaque(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0xFF)
                return false;
    }
    return true;
}

/// Largest difference of any colour channel between two pictures of the same size.
inline int maxChannelDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            most = std::max({most, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                             std::abs(qBlue(p[x]) - qBlue(q[x]))});
    }
    return most;
}

/// @p image (32 bits a pixel, not premultiplied) composed over black, channel by channel: round(c * a / 255).
inline QImage overBlack(const QImage &image)
{
    QImage result(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QRgb *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = from[x];
            const auto part = [&](int channel) { return (channel * qAlpha(c) + 127) / 255; };
            to[x] = qRgb(part(qRed(c)), part(qGreen(c)), part(qBlue(c)));
        }
    }
    return result;
}

} // namespace vistrel::test
