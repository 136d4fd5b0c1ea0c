/*
 * Turns a frame-format image into pixels whose channels all lie on the display's multiples of 17,
 * using the method chosen by Dithering. applyDithering checks the image and dispatches: None hands
 * over to applyDeviceColours, Ordered looks each channel up in a table built once for the 16 Bayer
 * thresholds, and Diffusion carries each pixel's rounding error forward to pixels not yet visited.
 * toDithered converts and copies first, so the caller's image is not touched. The keyword
 * functions map each method to its command-line word and back.
 */
#include "format/dither.h"

#include "format/devicecolours.h"
#include "format/raster.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vistrel {

namespace {

/// The 4 x 4 threshold matrix, row by row: entry (x, y) at index 4 y + x.
constexpr std::array<int, 16> Bayer4 = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

/// For every matrix entry t the level of every 8-bit channel value.
using OrderedTable = std::array<std::array<quint8, 256>, 16>;

// Built on the first call in a function-local static, so later calls only index it. Example: v =
// 40 gives q = 2, r = 6; with threshold 0, 192 > 17 so 40 becomes 51, while with threshold 15, 192
// > 527 fails so it becomes 34. The result never exceeds 255, because 255 itself has r = 0.
const OrderedTable &orderedTable()
{
    static const OrderedTable table = [] {
        OrderedTable t{};
        for (int threshold = 0; threshold < 16; ++threshold) {
            for (int v = 0; v < 256; ++v) {
                const int q = v / 17, r = v % 17;
                // r / 17 > (t + 1/2) / 16, in integers.
                const bool up = 32 * r > 17 * (2 * threshold + 1);
                t[size_t(threshold)][size_t(v)] = quint8(17 * (q + (up ? 1 : 0)));
            }
        }
        return t;
    }();
    return table;
}

// The table row is the matrix entry at (x & 3, y & 3), so the pattern repeats every 4 pixels both
// ways; qRgb writes every pixel back opaque.
void ditherOrdered(QImage &image)
{
    const OrderedTable &table = orderedTable();
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int *row = Bayer4.data() + 4 * (y & 3);
        for (int x = 0; x < width; ++x) {
            const auto &level = table[size_t(row[x & 3])];
            const QRgb p = line[x];
            line[x] = qRgb(level[size_t(qRed(p))], level[size_t(qGreen(p))], level[size_t(qBlue(p))]);
        }
    }
}

// Only two error rows are kept: current gathers errors for the row being walked and next for the
// row below.
void ditherDiffusion(QImage &image)
{
    const auto &level = deviceLevels();
    const int width = image.width();
    // Error sums of the current and the next row, three channels a pixel, with
    // one spare pixel at either end for the errors that leave the frame.
    const size_t rowSize = (size_t(width) + 2) * 3;
    std::vector<int> current(rowSize, 0), next(rowSize, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb p = line[x];
            const int source[3] = {qRed(p), qGreen(p), qBlue(p)};
            int shown[3];
            const size_t at = (size_t(x) + 1) * 3;
            for (size_t c = 0; c < 3; ++c) {
                // >> on a negative int rounds toward minus infinity: the floor of the division.
                const int wanted = std::clamp(source[c] + ((current[at + c] + 8) >> 4), 0, 255);
                shown[c] = level[size_t(wanted)];
                // Example: source 40 with no carried error wants 40, is shown as 34 and leaves
                // error 6. That gives 42 to the pixel on the right and 18, 30 and 6 to the row
                // below. A following 40 then wants 40 + (50 >> 4) = 43, which is shown as 51 with
                // error -8.
                const int error = wanted - shown[c];
                current[at + 3 + c] += 7 * error;
                next[at - 3 + c] += 3 * error;
                next[at + c] += 5 * error;
                next[at + 3 + c] += error;
            }
            line[x] = qRgb(shown[0], shown[1], shown[2]);
        }
        // After the swap, the old current row is zeroed so it can gather the errors for the row
        // after next.
        current.swap(next);
        std::fill(next.begin(), next.end(), 0);
    }
}

} // namespace

// None breaks out to the final return, which also serves any value outside the three enumerators.
QString ditheringKeyword(Dithering method)
{
    switch (method) {
    case Dithering::Ordered:
        return QStringLiteral("ordered");
    case Dithering::Diffusion:
        return QStringLiteral("diffusion");
    case Dithering::None:
        break;
    }
    return QStringLiteral("none");
}

// Matching goes through ditheringKeyword, so the two directions stay in step; the comparison is
// case-sensitive.
std::optional<Dithering> ditheringFromKeyword(const QString &keyword)
{
    for (Dithering method : {Dithering::None, Dithering::Ordered, Dithering::Diffusion})
        if (keyword == ditheringKeyword(method))
            return method;
    return std::nullopt;
}

// The format is checked first because both ditherers read every scanline as QRgb words. A value
// outside the enumerators reaches the final false.
bool applyDithering(QImage &image, Dithering method)
{
    if (image.isNull() || image.format() != FrameFormat)
        return false;
    switch (method) {
    case Dithering::None:
        return applyDeviceColours(image);
    case Dithering::Ordered:
        ditherOrdered(image);
        return true;
    case Dithering::Diffusion:
        ditherDiffusion(image);
        return true;
    }
    return false;
}

QImage toDithered(const QImage &image, Dithering method)
{
    if (image.isNull())
        return {};
    // copy() gives the dither its own pixels, so the caller's image stays as it was whatever
    // toFrameFormat returns.
    QImage copy = toFrameFormat(image).copy();
    if (copy.isNull() || !applyDithering(copy, method))
        return {};
    return copy;
}

} // namespace vistrel
