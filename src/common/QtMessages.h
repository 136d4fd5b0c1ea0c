#pragma once

#include "common/Messages.h"

namespace vistrel {

/// Shows messages as modal QMessageBoxes titled with the application name.
class QtMessages : public Messages {
public:
    void show(MessageIcon icon, const QString &text) override;
    bool ask(MessageIcon icon, const QString &text) override;
};

} // namespace vistrel
