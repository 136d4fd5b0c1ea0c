#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace vistrel {

/// Background of the Add Picture dialog and its light panels.
inline const QColor DialogColor(0xCA, 0xE4, 0xFF);
/// Background of the dialog's bottom bars.
inline const QColor BarColor(0xBF, 0xDF, 0xFF);
/// Background of the caption strips.
inline const QColor StripColor(0x00, 0x80, 0xFF);

/// Sets @p hint as tool tip and status tip.
void setHint(QWidget *widget, const QString &hint);
/// A flat panel filled with @p colour.
QFrame *makePanel(QWidget *parent, const QColor &colour, const char *name);
/// A caption strip across the top of a panel: blue with white text.
QLabel *makeStrip(QWidget *parent, const QString &caption, const char *name, bool lowered);
/// A label of its own size at @p at.
QLabel *makeLabel(QWidget *parent, const QString &text, QPoint at);
/// A button that never becomes the default by focus.
QPushButton *makeButton(QWidget *parent, const QString &caption, const QString &hint, QRect bounds);

} // namespace vistrel
