#pragma once

#include "core/messages.h"

namespace vistrel {

/// Prints every message to stderr, its informative text on a line of its own; questions are answered No.
class ConsoleMessages : public Messages {
public:
    void show(MessageIcon icon, const QString &text, const QString &informativeText = QString()) override;
    bool ask(MessageIcon icon, const QString &text, const QString &informativeText = QString()) override;
};

} // namespace vistrel
