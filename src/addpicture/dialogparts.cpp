/*
 * Small factories for the Add Picture dialog's recurring widgets: hints, flat coloured panels,
 * blue caption strips, self-sized labels and buttons. Each widget is created as a child of the
 * given parent, which owns it.
 */
#include "addpicture/dialogparts.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace vistrel {

void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    // The status tip shows in a status bar while the pointer is over the widget.
    widget->setStatusTip(hint);
}

QFrame *makePanel(QWidget *parent, const QColor &colour, const char *name)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::NoFrame);
    // Without auto fill the palette's Window colour would not be painted.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    return panel;
}

QLabel *makeStrip(QWidget *parent, const QString &caption, const char *name, bool lowered)
{
    auto *strip = new QLabel(caption, parent);
    strip->setObjectName(QLatin1String(name));
    // The fixed height keeps every strip the same in any layout.
    strip->setFixedHeight(15);
    strip->setAlignment(Qt::AlignCenter);
    strip->setAutoFillBackground(true);
    if (lowered)
        strip->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, StripColor);
    palette.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(palette);
    return strip;
}

QLabel *makeLabel(QWidget *parent, const QString &text, QPoint at)
{
    auto *label = new QLabel(text, parent);
    label->move(at);
    // Sized after the text is set, so it fits its text.
    label->adjustSize();
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &caption, const QString &hint, QRect bounds)
{
    auto *button = new QPushButton(caption, parent);
    button->setGeometry(bounds);
    setHint(button, hint);
    // In a dialog a focused auto-default button becomes the default, and Enter would press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace vistrel
