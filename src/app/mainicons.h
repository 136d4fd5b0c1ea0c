#pragma once

#include <QIcon>

namespace vistrel::mainicons {

/// A blank page with a star: New KBM.
QIcon newFile();
/// A page with a wide display strip: a KBM document (document windows).
QIcon document();
/// An opening folder: Open KBM...
QIcon openFile();
/// Three overlapping windows: Cascade Windows.
QIcon cascade();
/// Three full-width strips: Tile Windows.
QIcon tileHorizontal();

} // namespace vistrel::mainicons
