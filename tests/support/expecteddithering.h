/*
 * Computes reference results for three dithering methods, quantising each RGB channel to multiples
 * of 17, which gives 16 levels from 0 to 255. Pixels go into a flat row-major vector of channel
 * triples, each method rewrites those values, and imageOf rebuilds an RGB32 image.
 * expectedDithering picks the method.
 */
#pragma once

// The pixels each dithering method gives, computed here from the methods'
// definitions on plain arrays, for comparing with what the program makes.

#include "format/dither.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace vistrel::test {

// Every Dithering value, for tests that loop over all methods.
inline constexpr Dithering AllDitherings[] = {Dithering::None, Dithering::Ordered, Dithering::Diffusion};

/// The nearest multiple of 17, remainder 8 or less going down.
inline int nearestLevel(int v)
{
    // 25 has remainder 8 and goes down to 17; 26 has remainder 9 and goes up to 34. Since 255 is
    // 15 x 17, results stay within 0..255.
    const int r = v % 17;
    return r <= 8 ? v - r : v + 17 - r;
}

/// Entry (x, y) of the 4 x 4 Bayer matrix, built from the 2 x 2 one: M4 = 4 M2 + M2 below.
inline int bayer(int x, int y)
{
    static const int m2[2][2] = {{0, 2}, {3, 1}}; // [y][x]
    // Values run 0..15. For x 1, y 2: m2[0][1] is 2, times 4 is 8, plus m2[1][0], which is 3,
    // gives 11.
    return 4 * m2[y & 1][x & 1] + m2[(y >> 1) & 1][(x >> 1) & 1];
}

using Channels = std::vector<std::array<int, 3>>;

inline Channels channelsOf(const QImage &image)
{
    Channels result;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            result.push_back({qRed(p), qGreen(p), qBlue(p)});
        }
    return result;
}

inline QImage imageOf(const Channels &channels, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Row-major index, in the order channelsOf pushed the pixels.
            const auto &c = channels[size_t(y * width + x)];
            image.setPixel(x, y, qRgb(c[0], c[1], c[2]));
        }
    return image;
}

inline QImage expectedNone(const QImage &source)
{
    Channels c = channelsOf(source);
    for (auto &p : c)
        for (int &v : p)
            v = nearestLevel(v);
    return imageOf(c, source.width(), source.height());
}

inline QImage expectedOrdered(const QImage &source)
{
    Channels c = channelsOf(source);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            for (int &v : c[size_t(y * source.width() + x)]) {
                const int q = v / 17, r = v % 17;
                // For v 25, q is 1 and r is 8, so 8/17 is about 0.47. Positions with bayer 7 or
                // less (threshold up to 0.469) round up to 34, and the rest go down to 17.
                const bool up = double(r) / 17.0 > (bayer(x, y) + 0.5) / 16.0;
                v = 17 * (up ? q + 1 : q);
            }
    return imageOf(c, source.width(), source.height());
}

inline QImage expectedDiffusion(const QImage &source)
{
    const int w = source.width(), h = source.height();
    Channels c = channelsOf(source);
    // Weighted error sums of every pixel, in sixteenths.
    std::vector<std::array<int, 3>> sums(size_t(w * h), {0, 0, 0});
    const auto spread = [&](int x, int y, int channel, int amount) {
        // Only right and downward neighbours are targets, so error falling past the left, right or
        // bottom edge is dropped.
        if (x >= 0 && x < w && y < h)
            sums[size_t(y * w + x)][size_t(channel)] += amount;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int &v = c[size_t(y * w + x)][size_t(ch)];
                // Adding 8 and flooring rounds to the nearest whole with halves up, also for
                // negative sums: -8 gives 0 and -9 gives -1.
                const int carried = int(std::floor((sums[size_t(y * w + x)][size_t(ch)] + 8) / 16.0));
                // Clamping keeps the carried error from leaving 0..255, and the error below is
                // measured from the clamped value.
                const int wanted = std::clamp(v + carried, 0, 255);
                v = nearestLevel(wanted);
                // The error goes only to pixels not yet visited, since scanning runs row by row,
                // left to right.
                const int error = wanted - v;
                spread(x + 1, y, ch, 7 * error);
                spread(x - 1, y + 1, ch, 3 * error);
                spread(x, y + 1, ch, 5 * error);
                spread(x + 1, y + 1, ch, error);
            }
    return imageOf(c, w, h);
}

inline QImage expectedDithering(Dithering method, const QImage &source)
{
    switch (method) {
    case Dithering::Ordered:
        return expectedOrdered(source);
    case Dithering::Diffusion:
        return expectedDiffusion(source);
    case Dithering::None:
        break;
    }
    return expectedNone(source);
}

} // namespace vistrel::test
