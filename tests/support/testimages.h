#pragma once

#include <QImage>
#include <QRandomGenerator>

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

} // namespace vistrel::test
