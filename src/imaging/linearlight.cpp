#include "imaging/linearlight.h"

#include "format/raster.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vistrel {

namespace {

/// The linear light of sRGB @p x (0..1).
double decodeSrgb(double x)
{
    return x < 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

/// Buckets of equal width that split linear light 0..1 for the encoding; at least as narrow as
/// the closest two midpoints, so that a bucket holds one midpoint at most.
constexpr int EncodeBuckets = 4096;

/// The linear light of each 8-bit code, and the linear light at the middle
/// between code c and c + 1, where encoding rounds up to c + 1.
struct SrgbTables {
    std::array<double, 256> linear;
    std::array<double, 255> thresholds;
    /// The code of the light at the start of each bucket.
    std::array<quint8, EncodeBuckets> bucketCode;

    SrgbTables()
    {
        for (int c = 0; c < 256; ++c)
            linear[size_t(c)] = decodeSrgb(c / 255.0);
        // The encoding rises monotonically, so the code nearest to encode(l) is
        // the number of midpoints at or below l.
        for (int c = 0; c < 255; ++c)
            thresholds[size_t(c)] = decodeSrgb((c + 0.5) / 255.0);
        for (int b = 0; b < EncodeBuckets; ++b) {
            const double start = double(b) / EncodeBuckets;
            bucketCode[size_t(b)] =
                quint8(std::upper_bound(thresholds.begin(), thresholds.end(), start) - thresholds.begin());
        }
    }

    int encode(double light) const
    {
        // The bucket's first code, then past the midpoints at or below the light (rarely one).
        const int bucket = std::clamp(int(light * EncodeBuckets), 0, EncodeBuckets - 1);
        int code = bucketCode[size_t(bucket)];
        while (code < 255 && thresholds[size_t(code)] <= light)
            ++code;
        return code;
    }
};

const SrgbTables &srgbTables()
{
    static const SrgbTables tables;
    return tables;
}

} // namespace

QImage mixInLinearLight(const QImage &from, const QImage &to, double weight)
{
    if (from.format() != FrameFormat || to.format() != FrameFormat || from.size() != to.size())
        return QImage();
    if (weight <= 0.0)
        return from.copy();
    if (weight >= 1.0)
        return to.copy();
    QImage mixed(from.size(), FrameFormat);
    if (mixed.isNull())
        return mixed;
    const SrgbTables &tables = srgbTables();
    const auto mix = [&tables, weight](int a, int b) {
        if (a == b)
            return a;
        return tables.encode((1.0 - weight) * tables.linear[size_t(a)] + weight * tables.linear[size_t(b)]);
    };
    for (int y = 0; y < from.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(from.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(to.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(mixed.scanLine(y));
        for (int x = 0; x < from.width(); ++x) {
            out[x] = qRgb(mix(qRed(a[x]), qRed(b[x])), mix(qGreen(a[x]), qGreen(b[x])),
                          mix(qBlue(a[x]), qBlue(b[x])));
        }
    }
    return mixed;
}

} // namespace vistrel
