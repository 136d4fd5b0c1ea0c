#pragma once

#include <QtGlobal>

#include <optional>

namespace vistrel {

/// What an Apply on a movie range asks of the document besides adding its frames; part of the same step.
struct DocumentChanges {
    /// The interval to set, when the user asked for it.
    std::optional<quint16> interval;
    /// The type to set (1, Movie), when the user asked for it.
    std::optional<quint8> type;

    bool isEmpty() const { return !interval && !type; }
};

} // namespace vistrel
