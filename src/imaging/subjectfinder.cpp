#include "imaging/subjectfinder.h"

#include "format/raster.h"
#include "imaging/resample.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vistrel {

namespace {

/// Radius, in cells, of the neighbourhood local contrast is measured against.
constexpr int ContrastRadius = SubjectFinder::MapWindowSide / 16;
/// Saliency a skin-coloured cell gets on top of its contrast and colour.
constexpr float SkinWeight = 64.0f;
/// Shifts whose sum lies within this fraction of the best count as holding as much.
constexpr double NearBest = 0.02;

/// One channel of the reduced copy, row by row.
using Plane = std::vector<float>;

/// The sums of @p plane over every rectangle from the origin: (width + 1) x (height + 1) values.
std::vector<double> summedArea(const Plane &plane, int width, int height)
{
    std::vector<double> sums(size_t(width + 1) * (height + 1), 0.0);
    for (int y = 0; y < height; ++y) {
        double row = 0;
        for (int x = 0; x < width; ++x) {
            row += plane[size_t(y) * width + x];
            sums[size_t(y + 1) * (width + 1) + x + 1] = sums[size_t(y) * (width + 1) + x + 1] + row;
        }
    }
    return sums;
}

/// The sum of the rectangle @p left, @p top, @p w x @p h of a table of summedArea() for @p width cells a row.
double areaSum(const std::vector<double> &sums, int width, int left, int top, int w, int h)
{
    const size_t stride = size_t(width) + 1;
    return sums[(top + h) * stride + left + w] - sums[top * stride + left + w] -
           sums[(top + h) * stride + left] + sums[top * stride + left];
}

/// True for a skin tone: the chroma cluster skin of every complexion falls in, neither too dark nor white.
bool isSkin(float luma, float cb, float cr)
{
    return cb >= 77 && cb <= 127 && cr >= 133 && cr <= 173 && luma >= 60 && luma <= 250;
}

/// The saliency of every cell of @p small (Format_RGB32) added to @p map.
void addSaliency(const QImage &small, std::vector<float> &map)
{
    const int width = small.width();
    const int height = small.height();
    const size_t count = size_t(width) * height;
    Plane luma(count), cb(count), cr(count);
    double cbTotal = 0, crTotal = 0;
    for (int y = 0; y < height; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const float r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const size_t at = size_t(y) * width + x;
            // Full-range BT.601 YCbCr, the space the skin cluster is known in.
            luma[at] = 0.299f * r + 0.587f * g + 0.114f * b;
            cb[at] = 128.0f - 0.168736f * r - 0.331264f * g + 0.5f * b;
            cr[at] = 128.0f + 0.5f * r - 0.418688f * g - 0.081312f * b;
            cbTotal += cb[at];
            crTotal += cr[at];
        }
    }
    const float cbMean = float(cbTotal / double(count));
    const float crMean = float(crTotal / double(count));
    const std::vector<double> lumaSums = summedArea(luma, width, height);
    const std::vector<double> cbSums = summedArea(cb, width, height);
    const std::vector<double> crSums = summedArea(cr, width, height);
    const auto at = [&](int x, int y) {
        return luma[size_t(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
    };
    for (int y = 0; y < height; ++y) {
        const int top = std::max(0, y - ContrastRadius);
        const int bottom = std::min(height, y + ContrastRadius + 1);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * width + x;
            // Edges: the Sobel gradient of luma, brought to 0..255.
            const float gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                             2 * at(x - 1, y) - at(x - 1, y + 1);
            const float gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                             2 * at(x, y - 1) - at(x + 1, y - 1);
            const float edge = (std::abs(gx) + std::abs(gy)) / 8.0f;
            // Local contrast: how far the cell lies from the mean of its neighbourhood.
            const int left = std::max(0, x - ContrastRadius);
            const int right = std::min(width, x + ContrastRadius + 1);
            const double area = double(right - left) * (bottom - top);
            const auto localMean = [&](const std::vector<double> &sums) {
                return float(areaSum(sums, width, left, top, right - left, bottom - top) / area);
            };
            const float contrast = std::abs(luma[i] - localMean(lumaSums)) +
                                   std::abs(cb[i] - localMean(cbSums)) + std::abs(cr[i] - localMean(crSums));
            // Colour: chroma set apart from the picture's cast.
            const float colour = std::hypot(cb[i] - cbMean, cr[i] - crMean);
            map[i] += edge + contrast + colour + (isSkin(luma[i], cb[i], cr[i]) ? SkinWeight : 0.0f);
        }
    }
}

/// The middle of the run of shifts around @p best whose score stays at or above @p floor.
double runMiddle(int best, int last, double floor, const std::function<double(int)> &score)
{
    int first = best;
    int end = best;
    while (first > 0 && score(first - 1) >= floor)
        --first;
    while (end < last && score(end + 1) >= floor)
        ++end;
    return (first + end) / 2.0;
}

} // namespace

SubjectFinder::SubjectFinder(QSize pictureSize, QSize frameSize)
    : cover(coverSize(pictureSize, frameSize)), frame(frameSize)
{
    if (!cover.isValid())
        return;
    const double factor = std::min(1.0, double(MapWindowSide) / std::max(frame.width(), frame.height()));
    cells = QSize(std::max(3, int(std::lround(cover.width() * factor))),
                  std::max(3, int(std::lround(cover.height() * factor))));
    map.assign(size_t(cells.width()) * cells.height(), 0.0f);
}

QSize SubjectFinder::coverSize(QSize picture, QSize frame)
{
    if (picture.isEmpty() || frame.isEmpty())
        return QSize();
    const double sw = picture.width();
    const double sh = picture.height();
    const double scale = std::max(frame.width() / sw, frame.height() / sh);
    return QSize(int(std::round(sw * scale)), int(std::round(sh * scale)));
}

QList<int> SubjectFinder::sampleFrames(int first, int last)
{
    if (last < first)
        std::swap(first, last);
    const int count = std::min(MaxSamples, last - first + 1);
    QList<int> frames;
    for (int k = 0; k < count; ++k)
        frames << (count == 1 ? first : int(std::lround(first + double(k) * (last - first) / (count - 1))));
    return frames;
}

void SubjectFinder::addPicture(const QImage &picture)
{
    if (picture.isNull() || map.empty())
        return;
    const QImage small = toFrameFormat(resample(toFrameFormat(picture), cells));
    if (small.isNull() || small.size() != cells)
        return;
    addSaliency(small, map);
    ++added;
}

QPointF SubjectFinder::bestShift() const
{
    const int width = cells.width();
    const int height = cells.height();
    const int windowWidth =
        std::clamp(int(std::lround(double(frame.width()) * width / cover.width())), 1, width);
    const int windowHeight =
        std::clamp(int(std::lround(double(frame.height()) * height / cover.height())), 1, height);
    const int lastX = width - windowWidth;
    const int lastY = height - windowHeight;
    const std::vector<double> sums = summedArea(map, width, height);
    const auto score = [&](int x, int y) { return areaSum(sums, width, x, y, windowWidth, windowHeight); };
    int bestX = lastX / 2;
    int bestY = lastY / 2;
    double best = -1;
    for (int y = 0; y <= lastY; ++y)
        for (int x = 0; x <= lastX; ++x)
            if (score(x, y) > best) {
                best = score(x, y);
                bestX = x;
                bestY = y;
            }
    if (best <= 0)
        return QPointF(lastX / 2.0, lastY / 2.0);
    const double floor = best * (1.0 - NearBest);
    const double middleX = runMiddle(bestX, lastX, floor, [&](int x) { return score(x, bestY); });
    const double middleY = runMiddle(bestY, lastY, floor, [&](int y) { return score(bestX, y); });
    return QPointF(middleX, middleY);
}

QRect SubjectFinder::placement() const
{
    if (added == 0 || !cover.isValid())
        return QRect();
    const QPointF shift = bestShift();
    const double cellWidth = double(cover.width()) / cells.width();
    const double cellHeight = double(cover.height()) / cells.height();
    // The picture never leaves part of the frame uncovered.
    const int x = std::clamp(-int(std::lround(shift.x() * cellWidth)), frame.width() - cover.width(), 0);
    const int y = std::clamp(-int(std::lround(shift.y() * cellHeight)), frame.height() - cover.height(), 0);
    return QRect(QPoint(x, y), cover);
}

} // namespace vistrel
