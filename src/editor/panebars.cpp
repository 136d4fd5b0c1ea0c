/*
 * Builds the two strips that top every pane: a fixed-height coloured caption header and a fixed,
 * immovable tool bar with 16x16 icons.
 */
#include "editor/panebars.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

namespace vistrel {

namespace {

const QColor HeaderColour(204, 236, 255);

} // namespace

QFrame *makePaneHeader(QWidget *parent, const QString &caption, QLabel **label)
{
    auto *header = new QFrame(parent);
    header->setFixedHeight(16);
    // Without auto-fill, the palette's Window colour would not be painted behind the caption.
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, HeaderColour);
    header->setPalette(palette);
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(4, 0, 4, 0);
    *label = new QLabel(caption, header);
    layout->addWidget(*label);
    layout->addStretch();
    return header;
}

QToolBar *makePaneToolBar(QWidget *parent, Qt::ToolButtonStyle style)
{
    auto *bar = new QToolBar(parent);
    bar->setFixedHeight(27);
    bar->setIconSize(QSize(16, 16));
    bar->setToolButtonStyle(style);
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

} // namespace vistrel
