#pragma once

#include "core/fileerror.h"

namespace vistrel {

/// A failure of the KBM codec: the program's message text, the file's path and the system's reason.
class KbmError : public FileError {
public:
    using FileError::FileError;
};

} // namespace vistrel
