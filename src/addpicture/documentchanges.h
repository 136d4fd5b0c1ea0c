#pragma once

#include <QtGlobal>

#include <optional>

namespace vistrel {

/// What an Apply on a movie range asks of the document besides adding its frames; part of the same step.
struct DocumentChanges {
    /// The interval to set, when the user asked for it.
    std::optional<quint16> interval;
    /// The type to set, when the user asked for it.
    std::optional<quint8> type;

    /// The type of a file that plays as a movie.
    static constexpr quint8 MovieType = 1;

    bool isEmpty() const { return !interval && !type; }
};

} // namespace vistrel
