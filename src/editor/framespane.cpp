/*
 * Builds the frames pane of a document window: a header, a tool bar and the frame list stacked
 * without margins, plus a context menu for the list. The bar and the menu show the same actions
 * from DocumentActions, so enabling or disabling an action changes both at once. The menu also
 * carries undo, redo and the device-colours switch.
 */
#include "editor/framespane.h"

#include "document/framethumbnail.h"
#include "editor/documentactions.h"
#include "editor/framelistview.h"
#include "editor/panebars.h"

#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace vistrel {

FramesPane::FramesPane(const DocumentActions &actions, QWidget *window, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    p = makePaneHeader(this, QStringLiteral("Frames"), &framesCaption);
    layout->addWidget(p);
    framesToolBar = makePaneToolBar(this, Qt::ToolButtonIconOnly);
    framesToolBar->addAction(actions.add);
    framesToolBar->addAction(actions.addMovie);
    framesToolBar->addAction(actions.addText);
    framesToolBar->addAction(actions.addSlideshow);
    framesToolBar->addAction(actions.remove);
    framesToolBar->addSeparator();
    framesToolBar->addAction(actions.moveDown);
    framesToolBar->addAction(actions.moveUp);
    framesToolBar->addSeparator();
    framesToolBar->addAction(actions.exportFrames);
    framesToolBar->addAction(actions.exportAnimation);
    layout->addWidget(framesToolBar);
    // Every command shows on the bar; none goes behind its overflow button.
    setMinimumWidth(framesToolBar->sizeHint().width());
    createList();
    // Stretch 1 gives the list all the spare height below the header and bar.
    layout->addWidget(frameList, 1);
    createPopupMenu(actions, window);
}

void FramesPane::createList()
{
    frameList = new FrameListView(this);
    frameList->setObjectName(QStringLiteral("frameList"));
    frameList->setFrameShape(QFrame::NoFrame);
    frameList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Clicks select whole rows, and captions cannot be edited in place.
    frameList->setSelectionBehavior(QAbstractItemView::SelectRows);
    frameList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    frameList->setIconSize(FrameThumbnailSize);
    frameList->setViewMode(QListView::ListMode);
    frameList->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the position arrives in viewport coordinates, so it is mapped from the
    // viewport.
    connect(frameList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { frameMenu->popup(frameList->viewport()->mapToGlobal(pos)); });
}

void FramesPane::createPopupMenu(const DocumentActions &actions, QWidget *window)
{
    // Parented to the window so it is deleted with it; the menu still pops up as its own popup. It
    // follows the bar's order.
    frameMenu = new QMenu(window);
    frameMenu->addAction(actions.add);
    frameMenu->addAction(actions.addMovie);
    frameMenu->addAction(actions.addText);
    frameMenu->addAction(actions.addSlideshow);
    frameMenu->addAction(actions.remove);
    frameMenu->addSeparator();
    frameMenu->addAction(actions.moveDown);
    frameMenu->addAction(actions.moveUp);
    frameMenu->addSeparator();
    frameMenu->addAction(actions.exportFrames);
    frameMenu->addAction(actions.exportAnimation);
    frameMenu->addSeparator();
    frameMenu->addAction(actions.undo);
    frameMenu->addAction(actions.redo);
    frameMenu->addSeparator();
    frameMenu->addAction(actions.deviceColours);
}

} // namespace vistrel
