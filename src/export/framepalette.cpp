#include "export/framepalette.h"

#include <algorithm>
#include <array>
#include <limits>

namespace vistrel {

namespace {

int channel(QRgb rgb, int which)
{
    return which == 0 ? qRed(rgb) : which == 1 ? qGreen(rgb) : qBlue(rgb);
}

int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b);
    const int g = qGreen(a) - qGreen(b);
    const int bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

/// One colour of a frame and how many pixels have it.
struct Entry {
    QRgb rgb;
    qint64 count;
};

/// A range of entries; split at the weighted median of its widest channel.
struct Box {
    size_t begin, end;
    int widest;
    int range;
};

/// The box of entries [@p begin, @p end) with its widest channel and that channel's range.
Box measure(const std::vector<Entry> &entries, size_t begin, size_t end)
{
    std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], channel(entries[i].rgb, c));
            high[c] = std::max(high[c], channel(entries[i].rgb, c));
        }
    }
    Box box{begin, end, 0, high[0] - low[0]};
    for (int c = 1; c < 3; ++c) {
        if (high[c] - low[c] > box.range) {
            box.widest = c;
            box.range = high[c] - low[c];
        }
    }
    return box;
}

/// Sorts the box's entries along its widest channel; the place where half its pixels lie before.
size_t weightedMedian(std::vector<Entry> &entries, const Box &box)
{
    const int c = box.widest;
    std::sort(entries.begin() + qsizetype(box.begin), entries.begin() + qsizetype(box.end),
              [c](const Entry &a, const Entry &b) {
                  return channel(a.rgb, c) != channel(b.rgb, c) ? channel(a.rgb, c) < channel(b.rgb, c)
                                                                : a.rgb < b.rgb;
              });
    qint64 total = 0;
    for (size_t i = box.begin; i < box.end; ++i)
        total += entries[i].count;
    qint64 seen = 0;
    size_t split = box.begin + 1;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
        seen += entries[i].count;
        split = i + 1;
        if (2 * seen >= total)
            break;
    }
    return split;
}

/// The box's member colour nearest to the box's weighted mean.
QRgb representative(const std::vector<Entry> &entries, const Box &box)
{
    double sum[3] = {0, 0, 0};
    qint64 total = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c)
            sum[c] += double(channel(entries[i].rgb, c)) * double(entries[i].count);
        total += entries[i].count;
    }
    const QRgb mean = qRgb(int(sum[0] / double(total) + 0.5), int(sum[1] / double(total) + 0.5),
                           int(sum[2] / double(total) + 0.5));
    QRgb best = entries[box.begin].rgb;
    for (size_t i = box.begin; i < box.end; ++i) {
        if (distance(entries[i].rgb, mean) < distance(best, mean))
            best = entries[i].rgb;
    }
    return best;
}

/// At most @p maxColours colours standing for @p entries by median cut, sorted, without repeats.
std::vector<QRgb> medianCut(std::vector<Entry> &entries, int maxColours)
{
    std::vector<Box> boxes{measure(entries, 0, entries.size())};
    while (boxes.size() < size_t(maxColours)) {
        // The box with the widest spread goes next; boxes of one colour cannot be split.
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box &a, const Box &b) { return a.range < b.range; });
        if (widest->range == 0)
            break;
        const Box box = *widest;
        const size_t split = weightedMedian(entries, box);
        *widest = measure(entries, box.begin, split);
        boxes.push_back(measure(entries, split, box.end));
    }
    std::vector<QRgb> table;
    for (const Box &box : boxes)
        table.push_back(representative(entries, box));
    std::sort(table.begin(), table.end());
    table.erase(std::unique(table.begin(), table.end()), table.end());
    return table;
}

/// The index of the colour of @p colours nearest to @p rgb.
quint8 nearestIndex(const std::vector<QRgb> &table, QRgb rgb)
{
    int bestIndex = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < table.size(); ++i) {
        const int d = distance(rgb, table[i]);
        if (d < bestDistance) {
            bestDistance = d;
            bestIndex = int(i);
        }
    }
    return quint8(bestIndex);
}

} // namespace

FramePalette::FramePalette(const QImage &frame)
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, qint64> histogram;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++histogram[line[x] | 0xFF000000u];
    }
    std::vector<Entry> entries;
    entries.reserve(histogram.size());
    for (const auto &[colour, count] : histogram)
        entries.push_back({colour, count});
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.rgb < b.rgb; });

    if (entries.size() <= size_t(MaxColours)) {
        for (const Entry &entry : entries) {
            index[entry.rgb] = quint8(table.size());
            table.push_back(entry.rgb);
        }
        return;
    }
    exactColours = false;
    table = medianCut(entries, MaxColours);
    // Every colour of the frame takes the nearest colour of the table.
    for (const Entry &entry : entries)
        index[entry.rgb] = nearestIndex(table, entry.rgb);
}

quint8 FramePalette::indexOf(QRgb rgb) const
{
    const auto found = index.find(rgb | 0xFF000000u);
    return found == index.end() ? 0 : found->second;
}

std::vector<quint8> FramePalette::indexes(const QImage &frame) const
{
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    std::vector<quint8> result(size_t(rgb.width()) * size_t(rgb.height()));
    quint8 *out = result.data();
    for (int y = 0; y < rgb.height() && rgb.width() > 0; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        QRgb last = ~line[0];
        quint8 lastIndex = 0;
        for (int x = 0; x < rgb.width(); ++x) {
            if (line[x] != last) {
                last = line[x];
                lastIndex = indexOf(last);
            }
            *out++ = lastIndex;
        }
    }
    return result;
}

} // namespace vistrel
