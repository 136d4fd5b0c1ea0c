/*
 * Turns a comma-separated list of 1-based frame numbers and inclusive ranges into 0-based indexes,
 * stopping at the first bad part with a reason. Each part is split at '-' into one or two numbers,
 * checked against the frame count and expanded, while a flag per frame keeps a frame named twice
 * only at its first place.
 */
#include "cli/framenumbers.h"

#include <QStringList>

#include <algorithm>

namespace vistrel::cli {

namespace {

// Only digits are accepted after trimming, so a sign such as "+3" is refused; toInt still fails on
// a number too large for an int.
std::optional<int> frameNumber(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() ||
        !std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const int value = trimmed.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::vector<int>> parseFrameList(const QString &text, int frameCount, QString *problem)
{
    const auto fail = [problem](const QString &why) -> std::optional<std::vector<int>> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    std::vector<int> indexes;
    std::vector<bool> taken(size_t(std::max(frameCount, 0)), false);
    if (text.trimmed().isEmpty())
        return fail(QStringLiteral("the frame list is empty"));
    for (const QString &part : text.split(QLatin1Char(','))) {
        // A part such as "1-2-3" gives three ends, and an empty part or "-5" gives an empty end;
        // each leaves first or last unset and fails as malformed.
        const QStringList ends = part.split(QLatin1Char('-'));
        std::optional<int> first, last;
        if (ends.size() == 1) {
            first = last = frameNumber(ends[0]);
        } else if (ends.size() == 2) {
            first = frameNumber(ends[0]);
            last = frameNumber(ends[1]);
        }
        if (!first || !last)
            return fail(QStringLiteral("malformed frame list '%1'").arg(text));
        if (*first > *last)
            return fail(QStringLiteral("frame range '%1' runs backwards").arg(part.trimmed()));
        if (*first < 1 || *last > frameCount)
            return fail(
                QStringLiteral("frame '%1' is not between 1 and %2").arg(part.trimmed()).arg(frameCount));
        for (int n = *first; n <= *last; ++n) {
            if (!taken[size_t(n - 1)]) {
                taken[size_t(n - 1)] = true;
                indexes.push_back(n - 1);
            }
        }
    }
    return indexes;
}

} // namespace vistrel::cli
