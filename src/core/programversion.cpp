/*
 * Joins the four build version numbers into one text, each filled into its place in order.
 */
#include "core/programversion.h"

#include "version.h"

namespace vistrel {

QString programVersion()
{
    return QStringLiteral("%1.%2.%3 Build %4")
        .arg(VISTREL_VERSION_MAJOR)
        .arg(VISTREL_VERSION_MINOR)
        .arg(VISTREL_VERSION_PATCH)
        .arg(VISTREL_VERSION_TWEAK);
}

} // namespace vistrel
