#include "kbm/bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <thread>
#include <vector>

namespace vistrel {

namespace {

/// Weights are fixed-point numbers with this many fraction bits; each set sums to exactly One.
constexpr int WeightBits = 14;
constexpr quint32 One = quint32(1) << WeightBits;
/// The vertical pass keeps this many fraction bits per channel in its 16-bit intermediate row.
constexpr int MidBits = 8;
constexpr int MidShift = WeightBits - MidBits;
constexpr int FinalShift = WeightBits + MidBits;

/// The filter taps of one axis for a run of destination indexes.
struct AxisTaps {
    std::vector<int> first;       ///< first source index of each destination index
    std::vector<int> count;       ///< number of taps of each destination index
    std::vector<int> offset;      ///< start of each destination index's weights
    std::vector<quint16> weights; ///< fixed-point weights, each run summing to One
    int low = 0;                  ///< lowest source index used
    int high = 0;                 ///< one past the highest source index used
};

/**
 * Taps mapping @p source pixels onto destination indexes [@p from, @p to) of
 * @p destination: a tent of radius max(1, source / destination) around the
 * aligned pixel centre; taps outside the source are left out.
 */
AxisTaps buildAxis(int source, int destination, int from, int to)
{
    AxisTaps taps;
    const int n = to - from;
    taps.first.resize(n);
    taps.count.resize(n);
    taps.offset.resize(n);
    taps.low = source;
    taps.high = 0;

    const double scale = double(source) / double(destination);
    const double radius = std::max(1.0, scale);
    std::vector<double> raw;
    for (int i = 0; i < n; ++i) {
        const double centre = (double(from + i) + 0.5) * scale;
        int j0 = int(std::floor(centre - radius - 0.5));
        int j1 = int(std::ceil(centre + radius - 0.5));
        j0 = std::max(j0, 0);
        j1 = std::min(j1, source - 1);
        raw.clear();
        double sum = 0;
        for (int j = j0; j <= j1; ++j) {
            const double w = 1.0 - std::abs(double(j) + 0.5 - centre) / radius;
            raw.push_back(w > 0 ? w : 0.0);
            sum += raw.back();
        }
        // Cumulative rounding: every weight is non-negative and the run sums to exactly One.
        std::vector<quint16> fixed(raw.size());
        double cumulative = 0;
        quint32 previous = 0;
        for (size_t k = 0; k < raw.size(); ++k) {
            cumulative += raw[k];
            const quint32 edge = k + 1 == raw.size() ? One : quint32(std::lround(cumulative / sum * One));
            const quint32 clamped = std::min(std::max(edge, previous), One);
            fixed[k] = quint16(clamped - previous);
            previous = clamped;
        }
        size_t lead = 0;
        while (lead + 1 < fixed.size() && fixed[lead] == 0)
            ++lead;
        size_t tail = fixed.size();
        while (tail > lead + 1 && fixed[tail - 1] == 0)
            --tail;
        taps.first[i] = j0 + int(lead);
        taps.count[i] = int(tail - lead);
        taps.offset[i] = int(taps.weights.size());
        taps.weights.insert(taps.weights.end(), fixed.begin() + lead, fixed.begin() + tail);
        taps.low = std::min(taps.low, taps.first[i]);
        taps.high = std::max(taps.high, taps.first[i] + taps.count[i]);
    }
    return taps;
}

/// Vertical then horizontal pass for destination rows [@p rowFrom, @p rowTo) of the region.
void resampleRows(const QImage &source, uchar *targetBits, qsizetype targetStride, int width,
                  const AxisTaps &columns, const AxisTaps &rows, int rowFrom, int rowTo)
{
    const int spanPixels = columns.high - columns.low;
    const int span = spanPixels * 4;
    std::vector<quint32> accumulator(span);
    std::vector<quint16> middle(span);

    for (int y = rowFrom; y < rowTo; ++y) {
        const int first = rows.first[y];
        const int count = rows.count[y];
        const quint16 *weights = rows.weights.data() + rows.offset[y];
        if (count == 1) {
            const uchar *line = source.constScanLine(first) + columns.low * 4;
            for (int i = 0; i < span; ++i)
                middle[i] = quint16(line[i] << MidBits);
        } else {
            quint32 *acc = accumulator.data();
            std::fill(accumulator.begin(), accumulator.end(), quint32(1) << (MidShift - 1));
            for (int k = 0; k < count; ++k) {
                const uchar *line = source.constScanLine(first + k) + columns.low * 4;
                const quint16 w = weights[k];
                for (int i = 0; i < span; ++i)
                    acc[i] += quint32(quint16(line[i]) * w);
            }
            quint16 *mid = middle.data();
            for (int i = 0; i < span; ++i)
                mid[i] = quint16(acc[i] >> MidShift);
        }

        QRgb *out = reinterpret_cast<QRgb *>(targetBits + y * targetStride);
        const quint16 *mid = middle.data();
        for (int x = 0; x < width; ++x) {
            const int tapCount = columns.count[x];
            const quint16 *w = columns.weights.data() + columns.offset[x];
            const quint16 *px = mid + (columns.first[x] - columns.low) * 4;
            quint32 c0 = quint32(1) << (FinalShift - 1), c1 = c0, c2 = c0;
            for (int k = 0; k < tapCount; ++k) {
                c0 += quint32(px[0]) * w[k];
                c1 += quint32(px[1]) * w[k];
                c2 += quint32(px[2]) * w[k];
                px += 4;
            }
            // Byte order of a QRgb in memory: blue, green, red, alpha.
            out[x] =
                0xFF000000u | ((c2 >> FinalShift) << 16) | ((c1 >> FinalShift) << 8) | (c0 >> FinalShift);
        }
    }
}

/// A copy of @p region of @p source with every alpha byte set to 0xFF.
QImage opaqueCopy(const QImage &source, QRect region)
{
    QImage copy(region.size(), QImage::Format_RGB32);
    if (copy.isNull())
        return copy;
    for (int y = 0; y < region.height(); ++y) {
        const QRgb *in =
            reinterpret_cast<const QRgb *>(source.constScanLine(region.top() + y)) + region.left();
        QRgb *out = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < region.width(); ++x)
            out[x] = in[x] | 0xFF000000u;
    }
    return copy;
}

/// Work (in source bytes read) above which the rows are split over two threads.
constexpr qint64 ThreadedWork = qint64(1) << 21;

} // namespace

QImage TBitmap32::Stretch(const QImage &source, QSize size, TStretchFilter filter)
{
    return StretchRegion(source, size, QRect(QPoint(0, 0), size), filter);
}

QImage TBitmap32::StretchRegion(const QImage &source, QSize size, QRect region, TStretchFilter filter)
{
    Q_UNUSED(filter); // sfLinear is the only filter
    if (source.isNull() || size.isEmpty())
        return QImage();
    region = region.intersected(QRect(QPoint(0, 0), size));
    if (region.isEmpty() || qint64(region.width()) * region.height() > MaxPixels)
        return QImage();

    const QImage rgb =
        source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return QImage();
    if (size == rgb.size()) {
        // Frame bitmaps are opaque already; share them instead of copying.
        if (region == rgb.rect() && source.format() == QImage::Format_RGB32)
            return rgb;
        return opaqueCopy(rgb, region);
    }

    QImage target(region.size(), QImage::Format_RGB32);
    if (target.isNull())
        return target;

    AxisTaps columns = buildAxis(rgb.width(), size.width(), region.left(), region.right() + 1);
    AxisTaps rows = buildAxis(rgb.height(), size.height(), region.top(), region.bottom() + 1);

    // The rows are written through one pointer taken here: scanLine() on a
    // shared image from two threads would race on its detach bookkeeping.
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int width = region.width();
    const int height = region.height();
    const qint64 work = qint64(rows.weights.size()) * (columns.high - columns.low) * 4;
    int done = 0;
    if (work >= ThreadedWork && height >= 2 && std::thread::hardware_concurrency() >= 2) {
        const int half = height / 2;
        try {
            std::thread helper([&] { resampleRows(rgb, bits, stride, width, columns, rows, half, height); });
            resampleRows(rgb, bits, stride, width, columns, rows, 0, half);
            helper.join();
            done = height;
        } catch (const std::system_error &) {
            // No second thread to be had: do it all here.
        }
    }
    if (done < height)
        resampleRows(rgb, bits, stride, width, columns, rows, 0, height);
    return target;
}

} // namespace vistrel
