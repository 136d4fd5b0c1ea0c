/*
 * Maps each text motion to the short keyword that names it and back, through one shared table so
 * that both directions agree.
 */
#include "text/textstyle.h"

#include <array>
#include <utility>

namespace vistrel {

namespace {

// motionFromKeyword returns the first match, so the keywords must stay distinct. Comparison is
// case-sensitive, so "Left" gives nothing.
constexpr std::array<std::pair<TextStyle::Motion, const char *>, 4> MotionWords{{
    {TextStyle::Motion::Still, "still"},
    {TextStyle::Motion::ScrollLeft, "left"},
    {TextStyle::Motion::ScrollUp, "up"},
    {TextStyle::Motion::TypeOn, "type"},
}};

} // namespace

QString TextStyle::motionKeyword(Motion motion)
{
    for (const auto &[value, word] : MotionWords) {
        if (value == motion)
            return QLatin1String(word);
    }
    // Reached only for a value that is not one of the table's four.
    return QString();
}

std::optional<TextStyle::Motion> TextStyle::motionFromKeyword(const QString &word)
{
    for (const auto &[value, name] : MotionWords) {
        if (word == QLatin1String(name))
            return value;
    }
    return std::nullopt;
}

} // namespace vistrel
