#pragma once

#include "core/messages.h"

namespace vistrel::fuzz {

/// Keeps the message boxes of the code under test off the console; questions are answered No.
class SilentMessages : public Messages {
public:
    void show(MessageIcon, const QString &) override {}
    bool ask(MessageIcon, const QString &) override { return false; }
};

} // namespace vistrel::fuzz
