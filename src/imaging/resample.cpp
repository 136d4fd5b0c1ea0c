#include "imaging/resample.h"

#include "core/cpupaths.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cmath>
#include <cstdint>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace vistrel {

namespace {

/// Weights are fixed-point numbers with this many fraction bits; each set sums to exactly One.
constexpr int WeightBits = 14;
constexpr quint32 One = quint32(1) << WeightBits;
/// The vertical pass keeps this many fraction bits per channel in its intermediate row; with
/// 7 the values stay below 2^15 and fit signed 16-bit vector lanes.
constexpr int MidBits = 7;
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

/**
 * One row of the vertical pass: source rows weighted into @p span channel
 * values of @p mid, each sum rounded to MidBits fraction bits. The rows come
 * in pairs: @p lines holds 2 * @p pairs row pointers and @p weightPairs the
 * two weights of each pair as the low and high half of one word (an odd row
 * count is padded with a row of weight 0). Plain C++, from channel @p i on.
 */
void verticalPassPlain(const uchar *const *lines, const quint32 *weightPairs, int pairs, int span,
                       quint16 *mid, int i = 0)
{
    constexpr quint32 Half = quint32(1) << (MidShift - 1);
    for (; i < span; ++i) {
        quint32 sum = Half;
        for (int k = 0; k < pairs; ++k)
            sum += quint32(lines[2 * k][i]) * (weightPairs[k] & 0xFFFF) +
                   quint32(lines[2 * k + 1][i]) * (weightPairs[k] >> 16);
        mid[i] = quint16(sum >> MidShift);
    }
}

/**
 * One row of the horizontal pass: @p width destination pixels from the
 * intermediate row @p mid (4 channels a pixel, starting at source column
 * columns.low), rounded to bytes, alpha 0xFF. Plain C++.
 */
void horizontalPassPlain(const quint16 *mid, const AxisTaps &columns, int width, QRgb *out)
{
    constexpr quint32 Half = quint32(1) << (FinalShift - 1);
    for (int x = 0; x < width; ++x) {
        const int tapCount = columns.count[x];
        const quint16 *w = columns.weights.data() + columns.offset[x];
        const quint16 *px = mid + (columns.first[x] - columns.low) * 4;
        quint32 c0 = Half, c1 = Half, c2 = Half;
        for (int k = 0; k < tapCount; ++k) {
            c0 += quint32(px[4 * k]) * w[k];
            c1 += quint32(px[4 * k + 1]) * w[k];
            c2 += quint32(px[4 * k + 2]) * w[k];
        }
        // Byte order of a QRgb in memory: blue, green, red, alpha.
        out[x] = 0xFF000000u | ((c2 >> FinalShift) << 16) | ((c1 >> FinalShift) << 8) | (c0 >> FinalShift);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VISTREL_HAVE_VECTOR_PATHS 1

/// verticalPassPlain with 128-bit vectors (SSE2, on every x86-64 processor); the same sums.
__attribute__((target("sse2"))) void verticalPassSse2(const uchar *const *lines, const quint32 *weightPairs,
                                                      int pairs, int span, quint16 *mid, int i = 0)
{
    // The bytes of two rows interleaved as 16-bit pairs are multiplied by the
    // weight pair and summed in one step (pmaddwd).
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(1 << (MidShift - 1));
    for (; i + 16 <= span; i += 16) {
        __m128i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
        for (int k = 0; k < pairs; ++k) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lines[2 * k] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lines[2 * k + 1] + i));
            const __m128i w = _mm_set1_epi32(int(weightPairs[k]));
            const __m128i aLow = _mm_unpacklo_epi8(a, zero), aHigh = _mm_unpackhi_epi8(a, zero);
            const __m128i bLow = _mm_unpacklo_epi8(b, zero), bHigh = _mm_unpackhi_epi8(b, zero);
            acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi16(aLow, bLow), w));
            acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi16(aLow, bLow), w));
            acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi16(aHigh, bHigh), w));
            acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi16(aHigh, bHigh), w));
        }
        const __m128i low = _mm_packs_epi32(_mm_srli_epi32(acc0, MidShift), _mm_srli_epi32(acc1, MidShift));
        const __m128i high = _mm_packs_epi32(_mm_srli_epi32(acc2, MidShift), _mm_srli_epi32(acc3, MidShift));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(mid + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(mid + i + 8), high);
    }
    verticalPassPlain(lines, weightPairs, pairs, span, mid, i);
}

/// verticalPassPlain with 256-bit vectors, for processors that have AVX2; the same sums.
__attribute__((target("avx2"))) void verticalPassAvx2(const uchar *const *lines, const quint32 *weightPairs,
                                                      int pairs, int span, quint16 *mid)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi32(1 << (MidShift - 1));
    int i = 0;
    for (; i + 32 <= span; i += 32) {
        __m256i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
        for (int k = 0; k < pairs; ++k) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lines[2 * k] + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(lines[2 * k + 1] + i));
            const __m256i w = _mm256_set1_epi32(int(weightPairs[k]));
            const __m256i aLow = _mm256_unpacklo_epi8(a, zero), aHigh = _mm256_unpackhi_epi8(a, zero);
            const __m256i bLow = _mm256_unpacklo_epi8(b, zero), bHigh = _mm256_unpackhi_epi8(b, zero);
            acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi16(aLow, bLow), w));
            acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi16(aLow, bLow), w));
            acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi16(aHigh, bHigh), w));
            acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi16(aHigh, bHigh), w));
        }
        // Unpacking and packing work within each 128-bit half: the halves
        // hold bytes 0-7 and 16-23, then 8-15 and 24-31, and are put back in order.
        const __m256i low =
            _mm256_packs_epi32(_mm256_srli_epi32(acc0, MidShift), _mm256_srli_epi32(acc1, MidShift));
        const __m256i high =
            _mm256_packs_epi32(_mm256_srli_epi32(acc2, MidShift), _mm256_srli_epi32(acc3, MidShift));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(mid + i), _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(mid + i + 16),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    verticalPassSse2(lines, weightPairs, pairs, span, mid, i);
}

/// horizontalPassPlain with two neighbouring pixels a step in 128-bit vectors; the same sums.
__attribute__((target("sse2"))) void horizontalPassSse2(const quint16 *mid, const AxisTaps &columns,
                                                        int width, QRgb *out)
{
    constexpr quint32 Half = quint32(1) << (FinalShift - 1);
    for (int x = 0; x < width; ++x) {
        const int tapCount = columns.count[x];
        const quint16 *w = columns.weights.data() + columns.offset[x];
        const quint16 *px = mid + (columns.first[x] - columns.low) * 4;
        int k = 0;
        // Two neighbouring pixels at a time, their channels interleaved as 16-bit pairs.
        __m128i acc = _mm_set1_epi32(int(Half));
        for (; k + 2 <= tapCount; k += 2) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(px + 4 * k));
            const __m128i pairs = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            const __m128i weight = _mm_set1_epi32(int(quint32(w[k]) | quint32(w[k + 1]) << 16));
            acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, weight));
        }
        if (k < tapCount) {
            const __m128i one = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(px + 4 * k));
            const __m128i pairs = _mm_unpacklo_epi16(one, _mm_setzero_si128());
            acc = _mm_add_epi32(acc, _mm_madd_epi16(pairs, _mm_set1_epi32(int(w[k]))));
        }
        const __m128i channels = _mm_srli_epi32(acc, FinalShift);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(channels, channels), channels);
        out[x] = quint32(_mm_cvtsi128_si32(bytes)) | 0xFF000000u;
    }
}
#endif

/// Vertical then horizontal pass for destination rows [@p rowFrom, @p rowTo) of the region, on @p path.
void resampleRows(const QImage &source, uchar *targetBits, qsizetype targetStride, int width,
                  const AxisTaps &columns, const AxisTaps &rows, int rowFrom, int rowTo, CpuPath path)
{
    const int span = (columns.high - columns.low) * 4;
    std::vector<quint16> middle(span);
    std::vector<const uchar *> lines;
    std::vector<quint32> weightPairs;

    for (int y = rowFrom; y < rowTo; ++y) {
        const int first = rows.first[y];
        const int count = rows.count[y];
        const quint16 *weights = rows.weights.data() + rows.offset[y];
        const int pairs = (count + 1) / 2;
        lines.resize(2 * pairs);
        weightPairs.assign(pairs, 0);
        for (int k = 0; k < count; ++k) {
            lines[k] = source.constScanLine(first + k) + columns.low * 4;
            weightPairs[k / 2] |= quint32(weights[k]) << (k % 2 ? 16 : 0);
        }
        if (count % 2)
            lines[count] = lines[count - 1]; // weight 0
        QRgb *out = reinterpret_cast<QRgb *>(targetBits + y * targetStride);
#ifdef VISTREL_HAVE_VECTOR_PATHS
        if (path == CpuPath::Avx2)
            verticalPassAvx2(lines.data(), weightPairs.data(), pairs, span, middle.data());
        else if (path == CpuPath::Sse)
            verticalPassSse2(lines.data(), weightPairs.data(), pairs, span, middle.data());
        else
#endif
            verticalPassPlain(lines.data(), weightPairs.data(), pairs, span, middle.data());
#ifdef VISTREL_HAVE_VECTOR_PATHS
        if (path != CpuPath::Plain)
            horizontalPassSse2(middle.data(), columns, width, out);
        else
#endif
            horizontalPassPlain(middle.data(), columns, width, out);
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

QImage resample(const QImage &source, QSize size, CpuPath path)
{
    return resampleRegion(source, size, QRect(QPoint(0, 0), size), path);
}

namespace {

QImage stretchRegion(const QImage &source, QSize size, QRect region, CpuPath path)
{
    if (source.isNull() || size.isEmpty())
        return QImage();
    region = region.intersected(QRect(QPoint(0, 0), size));
    if (region.isEmpty() || qint64(region.width()) * region.height() > MaxResampledPixels)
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

    path = CpuPaths::best(path);
    AxisTaps columns = buildAxis(rgb.width(), size.width(), region.left(), region.right() + 1);
    AxisTaps rows = buildAxis(rgb.height(), size.height(), region.top(), region.bottom() + 1);

    // The rows are written through one pointer taken here: scanLine() on a
    // shared image from two threads would race on its detach bookkeeping.
    uchar *bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const int width = region.width();
    const int height = region.height();
    const qint64 work = qint64(rows.weights.size()) * (columns.high - columns.low) * 4;
    int from = 0;
    if (work >= ThreadedWork && height >= 2 && std::thread::hardware_concurrency() >= 2) {
        // The second half of the rows on a helper thread; whatever it could
        // not do (no thread to be had, no memory there) is done here after all.
        const int half = height / 2;
        bool helperDone = false;
        try {
            std::jthread helper([&] {
                try {
                    resampleRows(rgb, bits, stride, width, columns, rows, half, height, path);
                    helperDone = true;
                } catch (...) {
                }
            });
            resampleRows(rgb, bits, stride, width, columns, rows, 0, half, path);
        } catch (const std::system_error &) {
            resampleRows(rgb, bits, stride, width, columns, rows, 0, half, path);
        }
        from = helperDone ? height : half;
    }
    if (from < height)
        resampleRows(rgb, bits, stride, width, columns, rows, from, height, path);
    return target;
}

} // namespace

QImage resampleRegion(const QImage &source, QSize size, QRect region, CpuPath path)
{
    try {
        return stretchRegion(source, size, region, path);
    } catch (const std::bad_alloc &) {
        return QImage(); // the weight tables or the rows could not be held
    }
}

} // namespace vistrel
