#pragma once

#include <QString>

namespace vistrel {

/// The program's version as "major.minor.patch Build tweak", e.g. "1.0.0 Build 0", from the build's project
/// version.
QString programVersion();

} // namespace vistrel
