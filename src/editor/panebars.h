#pragma once

#include <QString>
#include <Qt>

class QFrame;
class QLabel;
class QToolBar;
class QWidget;

namespace vistrel {

/// A 16 pixel high coloured strip with @p caption, the header of a pane; @p label receives the caption label.
QFrame *makePaneHeader(QWidget *parent, const QString &caption, QLabel **label);

/// A fixed tool bar of a pane: 27 pixels high, 16 x 16 icons, buttons in @p style.
QToolBar *makePaneToolBar(QWidget *parent, Qt::ToolButtonStyle style);

} // namespace vistrel
