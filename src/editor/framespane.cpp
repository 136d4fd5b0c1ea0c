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
    p = makePaneHeader(this, QStringLiteral("Frames"), &lblFrames);
    layout->addWidget(p);
    tbFrames = makePaneToolBar(this, Qt::ToolButtonIconOnly);
    tbFrames->addAction(actions.add);
    tbFrames->addAction(actions.addMovie);
    tbFrames->addAction(actions.remove);
    tbFrames->addSeparator();
    tbFrames->addAction(actions.moveDown);
    tbFrames->addAction(actions.moveUp);
    tbFrames->addSeparator();
    tbFrames->addAction(actions.exportFrames);
    tbFrames->addAction(actions.exportAnimation);
    layout->addWidget(tbFrames);
    createList();
    layout->addWidget(lvFrames, 1);
    createPopupMenu(actions, window);
}

void FramesPane::createList()
{
    lvFrames = new FrameListView(this);
    lvFrames->setObjectName(QStringLiteral("frameList"));
    lvFrames->setFrameShape(QFrame::NoFrame);
    lvFrames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvFrames->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFrames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFrames->setIconSize(FrameThumbnailSize);
    lvFrames->setViewMode(QListView::ListMode);
    lvFrames->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvFrames, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popFrames->popup(lvFrames->viewport()->mapToGlobal(pos)); });
}

void FramesPane::createPopupMenu(const DocumentActions &actions, QWidget *window)
{
    popFrames = new QMenu(window);
    popFrames->addAction(actions.add);
    popFrames->addAction(actions.addMovie);
    popFrames->addAction(actions.remove);
    popFrames->addSeparator();
    popFrames->addAction(actions.moveDown);
    popFrames->addAction(actions.moveUp);
    popFrames->addSeparator();
    popFrames->addAction(actions.exportFrames);
    popFrames->addAction(actions.exportAnimation);
    popFrames->addSeparator();
    popFrames->addAction(actions.undo);
    popFrames->addAction(actions.redo);
    popFrames->addSeparator();
    popFrames->addAction(actions.deviceColours);
}

} // namespace vistrel
