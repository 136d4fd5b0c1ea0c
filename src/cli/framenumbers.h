#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace vistrel::cli {

/**
 * Parses a list of 1-based frame numbers such as "1,3-5" against @p frameCount.
 *
 * Returns the 0-based indexes in the order given (duplicates kept once, at their
 * first place), or nothing when the text is malformed, a range runs backwards or
 * a number lies outside 1 .. @p frameCount; @p problem then says why.
 */
std::optional<std::vector<int>> parseFrameList(const QString &text, int frameCount,
                                               QString *problem = nullptr);

} // namespace vistrel::cli
