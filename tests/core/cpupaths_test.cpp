// Every instruction-set path of the KBM row codec and of the resampler gives
// the same bytes as the plain C++ one, which itself follows the group rule.

#include "core/cpupaths.h"
#include "format/kbmrows.h"
#include "imaging/resample.h"
#include "support/qtprinters.h"
#include "support/testimages.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace vistrel;

namespace {

/// Bytes after an output row that no path may touch.
constexpr int Guard = 64;
constexpr quint8 GuardByte = 0xA5;

/// The vector paths this processor runs; the plain path is the reference.
std::vector<CpuPath> vectorPaths()
{
    std::vector<CpuPath> paths;
    for (CpuPath path : {CpuPath::Sse, CpuPath::Avx2})
        if (CpuPaths::supported(path))
            paths.push_back(path);
    return paths;
}

std::vector<quint8> randomBytes(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<quint8> bytes(static_cast<size_t>(count));
    for (quint8 &byte : bytes)
        byte = quint8(random.bounded(256));
    return bytes;
}

/// Random pixels, alpha included; almost none lies on the 17-step grid.
std::vector<QRgb> randomPixels(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<QRgb> pixels(static_cast<size_t>(count));
    for (QRgb &pixel : pixels)
        pixel = random.generate();
    return pixels;
}

/// Decodes into a row followed by guard bytes; the guard must come back untouched.
std::vector<QRgb> decodeOn(CpuPath path, const std::vector<quint8> &in, int groups, bool *guardKept)
{
    std::vector<QRgb> out(size_t(2 * groups) + Guard, 0xA5A5A5A5u);
    KbmRows::decode(in.data(), out.data(), groups, path);
    *guardKept = std::all_of(out.end() - Guard, out.end(), [](QRgb p) { return p == 0xA5A5A5A5u; });
    out.resize(size_t(2 * groups));
    return out;
}

std::vector<quint8> encodeOn(CpuPath path, const std::vector<QRgb> &in, int groups, bool *guardKept)
{
    std::vector<quint8> out(size_t(3 * groups) + Guard, GuardByte);
    KbmRows::encode(in.data(), out.data(), groups, path);
    *guardKept = std::all_of(out.end() - Guard, out.end(), [](quint8 b) { return b == GuardByte; });
    out.resize(size_t(3 * groups));
    return out;
}

TEST(CpuPaths, PlainIsAlwaysThereAndTheLimitHolds)
{
    EXPECT_TRUE(CpuPaths::supported(CpuPath::Plain));
    for (CpuPath path : {CpuPath::Plain, CpuPath::Sse, CpuPath::Avx2}) {
        EXPECT_LE(int(CpuPaths::best(path)), int(path)) << CpuPaths::name(path);
        EXPECT_TRUE(CpuPaths::supported(CpuPaths::best(path)));
        if (CpuPaths::supported(path)) {
            EXPECT_EQ(CpuPaths::best(path), path) << CpuPaths::name(path);
        }
    }
}

TEST(CpuPaths, TheDefaultPathKeepsToTheEnvironmentsLimit)
{
    // VISTREL_CPU_PATH as this test program was started with.
    const QByteArray named = qgetenv("VISTREL_CPU_PATH");
    const std::pair<const char *, CpuPath> limits[] = {
        {"plain", CpuPath::Plain}, {"sse", CpuPath::Sse}, {"avx2", CpuPath::Avx2}};
    CpuPath expected = CpuPath::Avx2; // unset, or naming no path
    for (const auto &[name, path] : limits)
        if (named == name)
            expected = path;
    EXPECT_EQ(CpuPaths::limit(), expected) << named.constData();
    EXPECT_EQ(CpuPaths::current(), CpuPaths::best(expected));
    EXPECT_LE(int(CpuPaths::current()), int(expected));
}

TEST(KbmRowPaths, PlainDecodingFollowsTheGroupRule)
{
    // Byte 3g holds red (low nibble) and green of pixel 2g, byte 3g+1 its blue
    // and the red of pixel 2g+1, byte 3g+2 that pixel's green and blue.
    for (int groups = 0; groups <= 40; ++groups) {
        const std::vector<quint8> in = randomBytes(3 * groups, 100 + groups);
        bool guardKept = false;
        const std::vector<QRgb> out = decodeOn(CpuPath::Plain, in, groups, &guardKept);
        EXPECT_TRUE(guardKept) << groups << " groups";
        for (int g = 0; g < groups; ++g) {
            const int n[6] = {in[3 * g] & 15,     in[3 * g] >> 4,     in[3 * g + 1] & 15,
                              in[3 * g + 1] >> 4, in[3 * g + 2] & 15, in[3 * g + 2] >> 4};
            ASSERT_EQ(out[2 * g], qRgb(17 * n[0], 17 * n[1], 17 * n[2])) << groups << " groups, group " << g;
            ASSERT_EQ(out[2 * g + 1], qRgb(17 * n[3], 17 * n[4], 17 * n[5]))
                << groups << " groups, group " << g;
        }
    }
}

TEST(KbmRowPaths, PlainEncodingTakesTheNearestLevel)
{
    const auto level = [](int value) { return (value + 8) / 17; }; // nearest multiple of 17, halves down
    for (int groups = 0; groups <= 40; ++groups) {
        const std::vector<QRgb> in = randomPixels(2 * groups, 200 + groups);
        bool guardKept = false;
        const std::vector<quint8> out = encodeOn(CpuPath::Plain, in, groups, &guardKept);
        EXPECT_TRUE(guardKept) << groups << " groups";
        for (int g = 0; g < groups; ++g) {
            const QRgb a = in[size_t(2 * g)], b = in[size_t(2 * g + 1)];
            const int expected[3] = {level(qRed(a)) | level(qGreen(a)) << 4,
                                     level(qBlue(a)) | level(qRed(b)) << 4,
                                     level(qGreen(b)) | level(qBlue(b)) << 4};
            for (int j = 0; j < 3; ++j)
                ASSERT_EQ(out[size_t(3 * g + j)], expected[j]) << groups << " groups, byte " << 3 * g + j;
        }
    }
}

TEST(KbmRowPaths, EveryPathDecodesAndEncodesAsThePlainOne)
{
    const std::vector<CpuPath> paths = vectorPaths();
    if (paths.empty())
        GTEST_SKIP() << "this processor runs the plain path only";
    for (CpuPath path : paths) {
        for (int groups = 0; groups <= 40; ++groups) {
            SCOPED_TRACE(testing::Message() << CpuPaths::name(path) << ", " << groups << " groups");
            // Inputs sized to the row exactly: a read past it shows under AddressSanitizer.
            const std::vector<quint8> bytes = randomBytes(3 * groups, 300 + groups);
            bool plainGuard = false, pathGuard = false;
            const std::vector<QRgb> plainPixels = decodeOn(CpuPath::Plain, bytes, groups, &plainGuard);
            EXPECT_EQ(decodeOn(path, bytes, groups, &pathGuard), plainPixels);
            EXPECT_TRUE(pathGuard) << "decoding wrote past the row";

            const std::vector<QRgb> pixels = randomPixels(2 * groups, 400 + groups);
            const std::vector<quint8> plainBytes = encodeOn(CpuPath::Plain, pixels, groups, &plainGuard);
            EXPECT_EQ(encodeOn(path, pixels, groups, &pathGuard), plainBytes);
            EXPECT_TRUE(pathGuard) << "encoding wrote past the row";
        }
    }
}

/// One resampling: a random source, a destination size and the region computed.
struct StretchCase {
    QSize source;
    QSize destination;
    QRect region; ///< empty: the whole destination
};

void PrintTo(const StretchCase &c, std::ostream *out)
{
    *out << c.source.width() << 'x' << c.source.height() << " to " << c.destination.width() << 'x'
         << c.destination.height();
    if (!c.region.isEmpty())
        *out << " region " << testing::PrintToString(c.region);
}

std::vector<StretchCase> stretchCases()
{
    std::vector<StretchCase> cases;
    // Every source width from 1 to 40 columns puts the vector loops' row ends
    // at each place; reduced, enlarged and mixed.
    for (int width = 1; width <= 40; ++width) {
        cases.push_back({QSize(width, 9), QSize(std::max(1, width / 3), 4), QRect()});
        cases.push_back({QSize(width, 5), QSize(2 * width + 1, 11), QRect()});
        cases.push_back({QSize(width, 23), QSize(width + 3, 7), QRect()});
    }
    cases.push_back({QSize(640, 480), QSize(256, 64), QRect()});
    cases.push_back({QSize(1200, 900), QSize(256, 64), QRect()}); // split over two threads
    cases.push_back({QSize(97, 61), QSize(600, 300), QRect(123, 45, 256, 64)});
    cases.push_back({QSize(333, 211), QSize(150, 90), QRect(17, 3, 101, 77)});
    return cases;
}

TEST(ResamplerPaths, EveryPathStretchesAsThePlainOne)
{
    const std::vector<CpuPath> paths = vectorPaths();
    if (paths.empty())
        GTEST_SKIP() << "this processor runs the plain path only";
    quint32 seed = 1;
    for (const StretchCase &c : stretchCases()) {
        const QImage source = test::randomImage(c.source.width(), c.source.height(), seed++);
        const QRect region = c.region.isEmpty() ? QRect(QPoint(0, 0), c.destination) : c.region;
        QImage plain;
        plain = resampleRegion(source, c.destination, region, CpuPath::Plain);
        ASSERT_FALSE(plain.isNull()) << testing::PrintToString(c);
        for (CpuPath path : paths) {
            EXPECT_PRED_FORMAT2(test::sameImage, plain, resampleRegion(source, c.destination, region, path))
                << CpuPaths::name(path) << ", " << testing::PrintToString(c);
        }
    }
}

} // namespace
