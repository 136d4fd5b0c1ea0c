/*
 * Carries out the PictureAdjustment steps on frame-format images through 256-entry lookup tables,
 * and parses the --adjust text into settings. adjustFrame() composes auto levels, brightness and
 * contrast into one table applied before saturation, and uses gamma as a table applied after it.
 * Without saturation the two tables are merged, so each channel takes one lookup. Saturation needs
 * all three channels of a pixel, so it runs per pixel between the two tables. LumaHistogram
 * gathers the luma counts from which auto levels takes its range.
 */
#include "imaging/pictureadjustment.h"

#include "format/raster.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vistrel {

namespace {

/// A value of one channel to the next step, for every value 0..255.
using ChannelTable = std::array<quint8, 256>;

// std::round takes halves away from zero before the clamp, so 127.5 gives 128 and -3.2 gives 0.
quint8 clampRounded(double value)
{
    return quint8(std::clamp(std::round(value), 0.0, 255.0));
}

ChannelTable identityTable()
{
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = quint8(v);
    return table;
}

/// (v - low) 255 / (high - low), in integers.
ChannelTable levelsTable(LevelRange levels)
{
    ChannelTable table;
    const int span = levels.high - levels.low;
    for (int v = 0; v < 256; ++v) {
        // (2 scaled + span) / (2 span) is scaled / span rounded half up, and it needs high > low.
        // Example: low 16, high 235, v 125 gives (55590 + 219) / 438 = 127. Values at or below low
        // give 0, and values above high clamp to 255.
        const int scaled = (v - levels.low) * 255;
        table[v] = scaled <= 0 ? 0 : quint8(std::min(255, (2 * scaled + span) / (2 * span)));
    }
    return table;
}

/// v + 2.55 B in hundredths, so that 2.55 B is exact.
ChannelTable brightnessTable(int brightness)
{
    ChannelTable table;
    for (int v = 0; v < 256; ++v) {
        // Example: B 10 and v 100 give 10000 + 2550 = 12550, and adding 50 and dividing by 100
        // gives 126. A sum at or below zero gives 0 without dividing a negative.
        const int hundredths = 100 * v + 255 * brightness;
        table[v] = hundredths <= 0 ? 0 : quint8(std::min(255, (hundredths + 50) / 100));
    }
    return table;
}

ChannelTable contrastTable(int contrast)
{
    // At 100 the slope would be infinite.
    const double setting = contrast >= PictureAdjustment::MaxSetting ? 99.9 : double(contrast);
    // C 0 gives slope tan(pi/4) = 1, the identity, and -100 gives slope 0, every value 128. C 50
    // gives about 2.414, so v 160 becomes 128 + 32 · 2.414 ≈ 205.
    const double slope = std::tan(std::numbers::pi / 4 * (1 + setting / 100));
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = clampRounded(128 + (v - 128) * slope);
    return table;
}

ChannelTable gammaTable(double gamma)
{
    ChannelTable table;
    // Example: G 2 takes v 64 to 255 · (64/255)^0.5 ≈ 127.75, stored as 128. G must be above 0;
    // fromText accepts only 0.2..5.0.
    for (int v = 0; v < 256; ++v)
        table[v] = clampRounded(255 * std::pow(v / 255.0, 1 / gamma));
    return table;
}

/// @p second applied after @p first.
ChannelTable compose(const ChannelTable &first, const ChannelTable &second)
{
    ChannelTable table;
    for (int v = 0; v < 256; ++v)
        table[v] = second[first[v]];
    return table;
}

void applyTable(QImage &frame, const ChannelTable &table)
{
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgb(table[qRed(p)], table[qGreen(p)], table[qBlue(p)]);
        }
    }
}

/// The saturation step through @p before, with @p after applied to its result.
void applySaturation(QImage &frame, int saturation, const ChannelTable &before, const ChannelTable &after)
{
    // In integers, so that halves round the same way everywhere: the luma in ten-thousandths and
    // the factor in hundredths give the result in millionths.
    const qint64 factor = 100 + saturation;
    const auto saturated = [factor](qint64 luma, int v) {
        // Dividing by 10^6 gives luma/10000 + (v - luma/10000)(100 + S)/100. Example: S 100 and
        // pixel 200, 100, 0 give luma 1140400. Green gives 114040000 - 140400 · 200 = 85960000,
        // which rounds to 86. Red passes 255 and blue falls below 0, so both clamp.
        const qint64 millionths = 100 * luma + (10000 * qint64(v) - luma) * factor;
        return millionths <= 0 ? 0 : int(std::min<qint64>(255, (millionths + 500000) / 1000000));
    };
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // before has already applied levels, brightness and contrast, so the luma is taken of
            // those values, not of the stored ones.
            const int r = before[qRed(line[x])];
            const int g = before[qGreen(line[x])];
            const int b = before[qBlue(line[x])];
            const qint64 luma = 2126 * r + 7152 * g + 722 * b;
            line[x] = qRgb(after[saturated(luma, r)], after[saturated(luma, g)], after[saturated(luma, b)]);
        }
    }
}

/// The setting of @p value for @p key of --adjust into @p adjustment; false with @p problem said.
bool readSetting(const QString &key, const QString &value, PictureAdjustment &adjustment, QString *problem)
{
    bool ok = false;
    if (key == QLatin1String("gamma")) {
        const double gamma = value.toDouble(&ok);
        // The negated range test also rejects NaN, for which both comparisons are false.
        if (!ok || !(gamma >= PictureAdjustment::MinGamma && gamma <= PictureAdjustment::MaxGamma)) {
            *problem = QStringLiteral("gamma is a number from 0.2 to 5.0, not '%1'").arg(value);
            return false;
        }
        adjustment.gamma = gamma;
        return true;
    }
    int *setting = key == QLatin1String("brightness")   ? &adjustment.brightness
                   : key == QLatin1String("contrast")   ? &adjustment.contrast
                   : key == QLatin1String("saturation") ? &adjustment.saturation
                                                        : nullptr;
    if (!setting) {
        *problem =
            QStringLiteral("unknown adjustment '%1' (brightness, contrast, saturation or gamma)").arg(key);
        return false;
    }
    const int number = value.toInt(&ok);
    if (!ok || number < PictureAdjustment::MinSetting || number > PictureAdjustment::MaxSetting) {
        *problem = QStringLiteral("%1 is a whole number from -100 to 100, not '%2'").arg(key, value);
        return false;
    }
    *setting = number;
    return true;
}

} // namespace

bool PictureAdjustment::isNeutral() const
{
    return brightness == 0 && contrast == 0 && saturation == 0 && gamma == 1.0 && !autoLevels;
}

std::optional<PictureAdjustment> PictureAdjustment::fromText(const QString &text, QString *problem)
{
    QString ignored;
    if (!problem)
        problem = &ignored;
    PictureAdjustment adjustment;
    QStringList seen;
    // Empty text or a trailing comma yields an empty item, which has no '=' and fails. The value
    // is everything after the first '=', trimmed.
    for (const QString &item : text.split(QLatin1Char(','))) {
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString key = item.left(equals).trimmed();
        if (equals < 0 || key.isEmpty()) {
            *problem =
                QStringLiteral("--adjust takes NAME=VALUE items separated by commas, not '%1'").arg(item);
            return std::nullopt;
        }
        // Repeats are detected by the trimmed key before the key is validated, so "x=1,x=2"
        // reports the repeat, not the unknown name.
        if (seen.contains(key)) {
            *problem = QStringLiteral("%1 is given twice").arg(key);
            return std::nullopt;
        }
        seen << key;
        if (!readSetting(key, item.mid(equals + 1).trimmed(), adjustment, problem))
            return std::nullopt;
    }
    return adjustment;
}

void LumaHistogram::add(const QImage &frame, QRect area)
{
    if (frame.format() != FrameFormat)
        return;
    const QRect inside = area.intersected(frame.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = line[x];
            // Rec. 709 weights in ten-thousandths, rounded.
            ++counts[(2126 * qRed(p) + 7152 * qGreen(p) + 722 * qBlue(p) + 5000) / 10000];
        }
    }
    total += qint64(std::max(0, inside.width())) * std::max(0, inside.height());
}

LevelRange LumaHistogram::levels() const
{
    // More than 0.5 %: count * 1000 > total * 5.
    int low = 0;
    // low stops at the first value whose running count passes the threshold, and is 255 otherwise.
    // Example: with 10000 pixels, more than 50 must lie at or below low, so counts of 30 at 0 and
    // 40 at 1 give low 1.
    for (qint64 below = 0; low < 255; ++low) {
        below += counts[low];
        if (below * 1000 > total * 5)
            break;
    }
    int high = 255;
    for (qint64 above = 0; high > 0; --high) {
        above += counts[high];
        if (above * 1000 > total * 5)
            break;
    }
    if (total == 0 || high <= low)
        return LevelRange();
    return LevelRange{low, high};
}

bool adjustFrame(QImage &frame, const PictureAdjustment &adjustment, LevelRange levels)
{
    if (frame.isNull() || frame.format() != FrameFormat)
        return false;
    if (adjustment.isNeutral())
        return true;
    ChannelTable before = identityTable();
    if (adjustment.autoLevels && levels != LevelRange())
        before = levelsTable(levels);
    if (adjustment.brightness != 0)
        before = compose(before, brightnessTable(adjustment.brightness));
    if (adjustment.contrast != 0)
        before = compose(before, contrastTable(adjustment.contrast));
    const ChannelTable after = adjustment.gamma != 1.0 ? gammaTable(adjustment.gamma) : identityTable();
    if (adjustment.saturation != 0)
        applySaturation(frame, adjustment.saturation, before, after);
    else
        applyTable(frame, compose(before, after));
    return true;
}

bool adjustFrame(QImage &frame, const PictureAdjustment &adjustment, QRect area)
{
    LumaHistogram histogram;
    // Without auto levels the histogram stays empty, and the other overload ignores its default
    // 0..255 range.
    if (adjustment.autoLevels)
        histogram.add(frame, area);
    return adjustFrame(frame, adjustment, histogram.levels());
}

} // namespace vistrel
