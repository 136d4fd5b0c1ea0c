/*
 * Checks resample and resampleRegion by comparing their output with exact hand-traced values, with
 * the same picture resampled whole, or with a double-precision tent filter recomputed here. The
 * helpers in the first anonymous namespace build and read images through raw QRgb scanlines, so
 * they rely on the 32-bit formats the tests create. The second namespace holds the reference
 * filter. tentWeights builds one weight table per axis, and tentOracle applies them rows first,
 * then columns. The last test compares every CPU path the machine supports against that filter,
 * allowing one code per channel.
 */
#include "core/cpupaths.h"
#include "imaging/resample.h"
#include "support/qtprinters.h"
#include "support/testimages.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using vistrel::CpuPath;
using vistrel::CpuPaths;
using vistrel::resample;
using vistrel::resampleRegion;

using vistrel::test::allOpaque;
using vistrel::test::randomImage;

namespace {

/// A picture whose red channel holds @p red row by row; green and blue are 0.
QImage redImage(const std::vector<std::vector<int>> &red)
{
    // There must be at least one row, and every row needs as many entries as the first, because
    // the width comes from the front row and each row is indexed up to it.
    QImage image(int(red.front().size()), int(red.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgb(red[y][x], 0, 0);
    return image;
}

// Reads back only the red channel, in the same nested layout that redImage takes, so expected
// results can be written as small literal tables and compared with operator==.
std::vector<std::vector<int>> redOf(const QImage &image)
{
    std::vector<std::vector<int>> red(image.height(), std::vector<int>(image.width()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red[y][x] = qRed(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
    return red;
}

// Compares whole QRgb words, so alpha counts too; a qRgb colour has alpha 0xff, as Format_RGB32
// pixels read back. An empty image gives true.
bool sameColour(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (reinterpret_cast<const QRgb *>(image.constScanLine(y))[x] != colour)
                return false;
    return true;
}

} // namespace

TEST(Bitmap32, EqualSizeCopiesEveryPixel)
{
    // The sizes include a single pixel and odd widths such as 641; 7 is the seed passed to
    // randomImage.
    for (const QSize size : {QSize(1, 1), QSize(3, 7), QSize(256, 64), QSize(641, 3)}) {
        const QImage source = randomImage(size.width(), size.height(), 7);
        const QImage result = resample(source, size);
        ASSERT_EQ(result.format(), QImage::Format_RGB32);
        // A one-to-one resample must reproduce the source bit for bit, not merely within rounding.
        EXPECT_EQ(result, source) << size.width() << "x" << size.height();
    }
}

TEST(Bitmap32, EnlargingInterpolatesBilinearlyBetweenAlignedCentres)
{
    // Destination pixel x samples the source at (x + 0.5) / 2 - 0.5: -0.25, 0.25, 0.75, 1.25,
    // clamped to the edge pixels.
    const QImage source = redImage({{0, 160}, {80, 240}});
    // Rows follow the same rule. Destination row 1 samples source row 0.25, so its first entry is
    // 0.75 * 0 + 0.25 * 80 = 20 and its last is 0.75 * 160 + 0.25 * 240 = 180.
    const std::vector<std::vector<int>> expected = {
        {0, 40, 120, 160}, {20, 60, 140, 180}, {60, 100, 180, 220}, {80, 120, 200, 240}};
    EXPECT_EQ(redOf(resample(source, QSize(4, 4))), expected);
}

TEST(Bitmap32, OnePixelWideSourceIsInterpolatedAlongItsLength)
{
    // 1 x 3 grown to 4 x 6: every column is the source column, linearly interpolated.
    const QImage source = redImage({{0}, {80}, {160}});
    const QImage result = resample(source, QSize(4, 6));
    // Destination row y samples source row (y + 0.5) / 2 - 0.5. Row 1 at 0.25 gives 0.25 * 80 = 20
    // and row 2 at 0.75 gives 0.75 * 80 = 60, while rows 0 and 5 clamp to 0 and 160. Across, the
    // single source column takes the whole weight at every x.
    const std::vector<int> column = {0, 20, 60, 100, 140, 160};
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(redOf(result)[y], std::vector<int>(4, column[y])) << "row " << y;
}

TEST(Bitmap32, ReducingWeighsWithATentWidenedByTheFactor)
{
    // 4 -> 2: radius 2 around source positions 1.0 and 3.0; weights 3/7, 3/7, 1/7 and mirrored.
    EXPECT_EQ(redOf(resample(redImage({{0, 70, 140, 210}}), QSize(2, 1))),
              (std::vector<std::vector<int>>{{50, 160}}));
    // The same along the other axis.
    EXPECT_EQ(redOf(resample(redImage({{0}, {70}, {140}, {210}}), QSize(1, 2))),
              (std::vector<std::vector<int>>{{50}, {160}}));
}

TEST(Bitmap32, ReducingAFineCheckerboardAveragesItInsteadOfSamplingIt)
{
    QImage board(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x)
            reinterpret_cast<QRgb *>(board.scanLine(y))[x] =
                (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    // Each destination pixel covers a 10 x 10 block of alternating black and white, so tent
    // weighting should land near the 127.5 average, where sampling single pixels would give 0 or
    // 255.
    const QImage small = resample(board, QSize(12, 9));
    // Only interior pixels are checked, leaving out the border rows and columns. Only green is
    // read, since all three channels of the board are equal.
    for (int y = 1; y < 8; ++y)
        for (int x = 1; x < 11; ++x)
            EXPECT_NEAR(qGreen(small.pixel(x, y)), 128, 4) << x << "," << y;
}

TEST(Bitmap32, AUniformPictureStaysExactlyUniformAtEverySize)
{
    struct Case {
        QSize source, target;
    };
    // The cases mix strong reduction, enlargement, both at once on different axes (1000 wide to
    // 2000 while 750 high to 1), and 1 x 1 sources and targets. Any weight set that does not sum
    // back to exactly one shows up as a drift in the colour.
    const Case cases[] = {
        {{1000, 750}, {256, 64}},  {{1000, 750}, {1, 1}},   {{1000, 750}, {3, 749}}, {{1000, 750}, {2000, 1}},
        {{1000, 750}, {4321, 17}}, {{7, 5}, {1000, 1000}},  {{1, 1}, {256, 64}},     {{2, 2}, {3, 3}},
        {{5, 1}, {256, 64}},       {{333, 777}, {999, 13}}, {{4000, 3}, {256, 64}},
    };
    // Black, white and channels at 255 check that no value rounds past 0 or 255.
    for (const QRgb colour : {qRgb(37, 201, 255), qRgb(1, 2, 3), qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
        for (const Case &c : cases) {
            QImage source(c.source, QImage::Format_RGB32);
            source.fill(colour);
            const QImage result = resample(source, c.target);
            ASSERT_EQ(result.size(), c.target);
            EXPECT_TRUE(sameColour(result, colour))
                << c.source.width() << "x" << c.source.height() << " -> " << c.target.width() << "x"
                << c.target.height() << " colour " << std::hex << colour;
        }
    }
}

TEST(Bitmap32, ARegionHoldsTheSamePixelsAsTheWholeStretch)
{
    struct Case {
        QSize source, target;
        QRect region;
    };
    const Case cases[] = {
        {{400, 300}, {256, 64}, {10, 5, 100, 40}},     {{400, 300}, {1200, 900}, {700, 100, 256, 64}},
        {{400, 300}, {1200, 90}, {0, 0, 1200, 90}},    {{3, 2}, {5000, 4000}, {4990, 3990, 10, 10}},
        {{640, 480}, {640, 480}, {100, 100, 256, 64}}, {{1500, 1400}, {900, 1000}, {-20, 900, 300, 300}},
    };
    for (const Case &c : cases) {
        const QImage source = randomImage(c.source.width(), c.source.height(), 99);
        const QImage whole = resample(source, c.target);
        // The expected part is the whole stretch cropped to where the region overlaps the
        // destination. In the last case, (-20, 900, 300, 300) inside 900 x 1000 clips to (0, 900,
        // 280, 100).
        const QRect clipped = c.region.intersected(QRect(QPoint(0, 0), c.target));
        // resampleRegion gets the unclipped region, so it must clip by itself and return only the
        // overlapping size.
        const QImage part = resampleRegion(source, c.target, c.region);
        ASSERT_EQ(part.size(), clipped.size());
        EXPECT_EQ(part, whole.copy(clipped)) << c.target.width() << "x" << c.target.height();
    }
}

TEST(Bitmap32, OtherPixelFormatsComeOutAsOpaqueRgb32)
{
    // An alpha of 0x40 and an 8-bit palette both need converting. The result must still be opaque
    // Format_RGB32 at equal, smaller and larger sizes.
    QImage argb(40, 30, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 20, 30, 0x40));
    QImage indexed(40, 30, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(200, 100, 50)});
    indexed.fill(0);
    for (const QImage &source : {argb, indexed}) {
        for (const QSize size : {QSize(40, 30), QSize(13, 9), QSize(81, 70)}) {
            const QImage result = resample(source, size);
            ASSERT_EQ(result.format(), QImage::Format_RGB32);
            EXPECT_TRUE(allOpaque(result));
        }
    }
    // A one-entry palette filled with index 0 is uniform, so the converted and reduced image must
    // hold exactly that palette colour.
    EXPECT_TRUE(sameColour(resample(indexed, QSize(13, 9)), qRgb(200, 100, 50)));
}

TEST(Bitmap32, EmptyAndUnholdableSizesGiveANullImage)
{
    const QImage source = randomImage(8, 8, 1);
    EXPECT_TRUE(resample(QImage(), QSize(4, 4)).isNull());
    EXPECT_TRUE(resample(source, QSize(0, 4)).isNull());
    EXPECT_TRUE(resample(source, QSize(4, -1)).isNull());
    // 40000 x 40000 is too big to hold as one image, and it gives a null image just as an empty
    // size does.
    EXPECT_TRUE(resample(source, QSize(40000, 40000)).isNull());
    // A region lying wholly outside the 16 x 16 destination clips to nothing, which also gives a
    // null image.
    EXPECT_TRUE(resampleRegion(source, QSize(16, 16), QRect(20, 20, 5, 5)).isNull());
    // A small region of a destination far too big to hold is still computed.
    EXPECT_EQ(resampleRegion(source, QSize(40000, 40000), QRect(100, 100, 4, 4)).size(), QSize(4, 4));
}

namespace {

/**
 * The weights of one axis in double precision: destination index i samples
 * the source at (i + 0.5) * source / destination, with a tent of radius
 * max(1, source / destination); taps outside the source are left out and the
 * rest renormalised. weights[i][j] is the share of source index j.
 */
std::vector<std::vector<double>> tentWeights(int source, int destination)
{
    // For 4 source columns to 2, scale and radius are both 2, and the centres fall at 1.0 and 3.0.
    // When enlarging, scale is below 1 and the radius stays 1, which makes the tent plain linear
    // interpolation between neighbouring pixel centres.
    const double scale = double(source) / destination;
    const double radius = std::max(1.0, scale);
    std::vector<std::vector<double>> weights(destination, std::vector<double>(source, 0.0));
    for (int i = 0; i < destination; ++i) {
        const double centre = (i + 0.5) * scale;
        double sum = 0;
        for (int j = 0; j < source; ++j) {
            // Tap j sits at j + 0.5. For centre 1.0 and radius 2 the taps weigh 0.75, 0.75, 0.25
            // and 0, which renormalise to 3/7, 3/7, 1/7 and 0.
            const double w = std::max(0.0, 1.0 - std::abs(j + 0.5 - centre) / radius);
            weights[i][j] = w;
            sum += w;
        }
        // The sum is never zero. The centre lies within the source span, so the nearest tap is at
        // most half a pixel away and weighs at least 0.5 with a radius of 1 or more. Renormalising
        // makes each row sum to one, so an edge destination whose only tap is the edge pixel keeps
        // that pixel's full value.
        for (double &w : weights[i])
            w /= sum;
    }
    return weights;
}

/// @p source resampled to @p size by the separable tent filter, each channel in double precision.
std::vector<std::vector<std::array<double, 3>>> tentOracle(const QImage &source, QSize size)
{
    const auto across = tentWeights(source.width(), size.width());
    const auto down = tentWeights(source.height(), size.height());
    // Rows first: every source row resampled to the destination width.
    std::vector<std::vector<std::array<double, 3>>> rows(source.height(),
                                                         std::vector<std::array<double, 3>>(size.width()));
    // The intermediate rows keep full double precision with no rounding between passes, so the
    // only rounding is the final lround in the comparison.
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            std::array<double, 3> sum = {0, 0, 0};
            for (int j = 0; j < source.width(); ++j) {
                const double w = across[x][j];
                if (w == 0)
                    continue;
                sum[0] += w * qRed(line[j]);
                sum[1] += w * qGreen(line[j]);
                sum[2] += w * qBlue(line[j]);
            }
            rows[y][x] = sum;
        }
    }
    // The vertical pass adds each weighted intermediate row into the result. Skipping zero weights
    // here and in the row pass changes only the time taken, since those terms would add nothing.
    std::vector<std::vector<std::array<double, 3>>> result(size.height(),
                                                           std::vector<std::array<double, 3>>(size.width()));
    for (int y = 0; y < size.height(); ++y)
        for (int j = 0; j < source.height(); ++j)
            if (const double w = down[y][j]; w != 0)
                for (int x = 0; x < size.width(); ++x)
                    for (int c = 0; c < 3; ++c)
                        result[y][x][c] += w * rows[j][x][c];
    return result;
}

/// A picture whose channels run smoothly: red across, green down, blue along the diagonal.
QImage gradientImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Each channel reaches 255 at the far edge: with width 64, x = 63 gives 255 * 63 / 63 = 255.
    // Integer division truncates, and a width or height of 1 would divide by zero, so every
    // gradient case is at least 2 on each side.
    for (int y = 0; y < height; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] =
                qRgb(255 * x / (width - 1), 255 * y / (height - 1), 255 * (x + y) / (width + height - 2));
    }
    return image;
}

// One oracle comparison: the two sizes to resample between, and whether the source is a smooth
// gradient or random pixels.
struct OracleCase {
    QSize source;
    QSize destination;
    bool gradient; ///< a gradient, or else random pixels
};

// Found by argument-dependent lookup, so testing::PrintToString and the trace print a case as, for
// example, "random 640x97 to 101x33".
void PrintTo(const OracleCase &c, std::ostream *out)
{
    *out << (c.gradient ? "gradient " : "random ") << c.source.width() << 'x' << c.source.height() << " to "
         << c.destination.width() << 'x' << c.destination.height();
}

} // namespace

TEST(Bitmap32, WideSourcesMatchADoublePrecisionTentFilterOnEveryPath)
{
    // Sources of 64 columns and more fill every lane of the vector loops several times.
    const OracleCase cases[] = {
        {{300, 200}, {256, 64}, true}, {{300, 200}, {256, 64}, false}, {{640, 97}, {101, 33}, false},
        {{64, 16}, {256, 64}, true},   {{64, 16}, {256, 64}, false},   {{67, 41}, {250, 90}, false},
        {{130, 50}, {40, 150}, false}, {{130, 50}, {400, 20}, true},   {{96, 64}, {96, 128}, false},
    };
    // Paths the processor lacks are skipped, so on such a machine they pass without being run.
    for (CpuPath path : {CpuPath::Plain, CpuPath::Sse, CpuPath::Avx2}) {
        if (!CpuPaths::supported(path))
            continue;
        // The seed restarts for each path and advances only on random cases, so every path
        // resamples the very same source pictures.
        quint32 seed = 11;
        for (const OracleCase &c : cases) {
            SCOPED_TRACE(testing::Message() << CpuPaths::name(path) << ", " << testing::PrintToString(c));
            const QImage source = c.gradient ? gradientImage(c.source.width(), c.source.height())
                                             : randomImage(c.source.width(), c.source.height(), seed++);
            // The third argument selects the CPU path under test.
            const QImage result = resample(source, c.destination, path);
            ASSERT_EQ(result.size(), c.destination);
            const auto expected = tentOracle(source, c.destination);
            int worst = 0;
            QPoint at;
            for (int y = 0; y < result.height(); ++y) {
                const QRgb *line = reinterpret_cast<const QRgb *>(result.constScanLine(y));
                for (int x = 0; x < result.width(); ++x) {
                    const int got[3] = {qRed(line[x]), qGreen(line[x]), qBlue(line[x])};
                    for (int ch = 0; ch < 3; ++ch) {
                        // The oracle value is rounded to the nearest code before the difference is
                        // taken. The largest difference over all pixels and channels is kept, with
                        // its position.
                        const int off = std::abs(got[ch] - int(std::lround(expected[y][x][ch])));
                        if (off > worst) {
                            worst = off;
                            at = QPoint(x, y);
                        }
                    }
                }
            }
            // One code of slack per channel allows for the implementation's rounding against the
            // exact doubles.
            EXPECT_LE(worst, 1) << "at " << testing::PrintToString(at);
        }
    }
}
