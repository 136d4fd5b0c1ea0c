#pragma once

#include <QIcon>

namespace vistrel {

/// The pictures of the document window's commands and list items.
enum class KbmIcon {
    Save,
    SaveAs,
    Properties,
    AddImage,
    AddMovie,
    AddText,
    AddSlideshow,
    Remove,
    Down,
    Up,
    Export,
    ExportAnimation,
    Play,
    Stop,
    Frame,
    Warning
};

/// The icon @p which, drawn by the program (16 x 16, scalable).
QIcon kbmIcon(KbmIcon which);

} // namespace vistrel
