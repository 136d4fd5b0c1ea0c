// Undo and redo of the document window's edits, the modified mark and device colours.

#include "editor/documentwindow.h"

#include "core/messages.h"
#include "document/documentcommand.h"
#include "editor/framethumbnail.h"
#include "format/devicecolours.h"
#include "format/kbmfile.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QUndoStack>

#include <algorithm>

namespace vistrel {

void DocumentWindow::createUndo()
{
    // Parented to this window, so the stack goes when the window does. resetClean leaves no index
    // counted as clean, so isClean() stays false until the stack is next marked clean.
    undoStack = new QUndoStack(this);
    // A new document is unsaved until its first save, even with an empty history.
    undoStack->resetClean();
    // Every push, undo and redo moves the index. Coming back to the clean index therefore marks
    // the document saved again, and leaving it marks it unsaved.
    connect(undoStack, &QUndoStack::indexChanged, this, [this] { setSaved(undoStack->isClean()); });

    // Qt keeps these actions enabled only while there is something to undo or redo, and titles
    // them with the given prefix and the text of the next command.
    undoAction = undoStack->createUndoAction(this, QStringLiteral("Undo"));
    redoAction = undoStack->createRedoAction(this, QStringLiteral("Redo"));
    // Their keys belong to the main window's Edit menu, which follows the active document.
    undoAction->setShortcuts({});
    redoAction->setShortcuts({});
    undoAction->setStatusTip(QStringLiteral("Undo the last edit"));
    redoAction->setStatusTip(QStringLiteral("Redo the edit undone last"));

    // Starts unchecked, so frames are first previewed as held. Toggling it redraws the selected
    // frame through showSelectedFrame.
    deviceColoursAction = new QAction(QStringLiteral("Device Colours"), this);
    deviceColoursAction->setToolTip(QStringLiteral("Show the colours the head unit shows"));
    deviceColoursAction->setStatusTip(deviceColoursAction->toolTip());
    deviceColoursAction->setCheckable(true);
    deviceColoursAction->setChecked(false);
    connect(deviceColoursAction, &QAction::toggled, this, [this] { showSelectedFrame(); });
}

// Also false while the action does not exist.
bool DocumentWindow::DeviceColours() const
{
    return deviceColoursAction && deviceColoursAction->isChecked();
}

QImage DocumentWindow::previewImage(const QImage &frame) const
{
    // With device colours off the frame is returned unchanged and no conversion runs.
    if (!DeviceColours())
        return frame;
    return toDeviceColours(frame);
}

QList<int> DocumentWindow::SelectedRows() const
{
    QList<int> rows;
    // The rows are scanned by index, so the list comes out ascending.
    for (int i = 0; i < frameList->count(); ++i)
        if (frameList->item(i)->isSelected())
            rows << i;
    return rows;
}

void DocumentWindow::selectRows(const QList<int> &rows)
{
    {
        // Signals stay blocked while the selection is rebuilt, so handlers are not called once per
        // item; updateSelection then runs once after the block.
        const QSignalBlocker blocker(frameList);
        frameList->clearSelection();
        // Rows without an item, out of range or negative, are skipped.
        for (int row : rows)
            if (QListWidgetItem *item = frameList->item(row))
                item->setSelected(true);
        // NoUpdate makes the first row current without changing the selection just built.
        if (!rows.isEmpty() && frameList->item(rows.first()))
            frameList->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
    }
    updateSelection();
}

void DocumentWindow::prepareFrameEdit()
{
    if (playing)
        stopPlaying();
}

// Each entry is appended, then moved to its index, clamped to 0..last. The entries apply in list
// order, so ascending indices restore rows exactly: removing rows 1 and 3 from A B C D E leaves A
// C E; inserting B at 1 gives A B C E, then D at 3 gives A B C D E.
void DocumentWindow::insertFrames(const QList<FrameEntry> &entries)
{
    if (!kbmFile)
        return;
    FrameList &frames = kbmFile->Frames();
    for (const FrameEntry &entry : entries) {
        const int last = frames.Add(entry.frame);
        const int index = std::clamp(entry.index, 0, last);
        if (index != last)
            frames.Move(last, index);
        frameList->insertItem(index, new QListWidgetItem(frameThumbnailIcon(entry.frame), entry.caption));
    }
    enableCommandsAfterAdding();
}

void DocumentWindow::removeFrames(const QList<int> &rows)
{
    if (!kbmFile)
        return;
    QList<int> descending = rows;
    // Rows are deleted from the highest down, so a deletion never shifts a row still waiting to be
    // deleted.
    std::sort(descending.begin(), descending.end(), std::greater<>());
    for (int row : descending) {
        // A row outside either the file's frames or the list is skipped.
        if (row < 0 || row >= kbmFile->Frames().Count() || row >= frameList->count())
            continue;
        kbmFile->Frames().Delete(row);
        // takeItem hands the item back to the caller, so it is deleted here.
        delete frameList->takeItem(row);
    }
}

// Records every row from firstRow to the end as one added step. The frames must already be in the
// file and the list, because they are read back from there.
void DocumentWindow::recordAddedFrames(int firstRow, const QList<int> &selectionBefore, const QString &text)
{
    if (!kbmFile || firstRow < 0)
        return;
    QList<FrameEntry> added;
    QList<int> rows;
    for (int i = firstRow; i < frameList->count() && i < kbmFile->Frames().Count(); ++i) {
        added.append({i, kbmFile->Frames().Items(i), frameList->item(i)->text()});
        rows << i;
    }
    if (added.isEmpty())
        return;
    // The lambdas capture the rows, frames and earlier selection by value, so the step replays
    // without this call's state.
    auto undoEdit = [this, rows, selectionBefore] {
        prepareFrameEdit();
        removeFrames(rows);
        // With nothing selected before, the step clears the selection and shows the first frame
        // left, or empties the preview.
        if (selectionBefore.isEmpty()) {
            frameList->clearSelection();
            showAfterRemoving();
        } else {
            selectRows(selectionBefore);
        }
    };
    auto redoEdit = [this, added] {
        prepareFrameEdit();
        insertFrames(added);
        // As after adding: only the last new frame is selected.
        selectRows({added.last().index});
    };
    undoStack->push(new DocumentCommand(text, undoEdit, redoEdit));
}

void DocumentWindow::recordRemovedFrames(const QList<FrameEntry> &removed)
{
    if (removed.isEmpty())
        return;
    QList<int> rows;
    for (const FrameEntry &entry : removed)
        rows << entry.index;
    // Undo puts the frames back at their recorded indices and selects exactly those rows.
    auto undoEdit = [this, removed, rows] {
        prepareFrameEdit();
        insertFrames(removed);
        selectRows(rows);
    };
    auto redoEdit = [this, rows] {
        prepareFrameEdit();
        removeFrames(rows);
        frameList->clearSelection();
        showAfterRemoving();
    };
    undoStack->push(new DocumentCommand(QStringLiteral("Remove Frames"), undoEdit, redoEdit));
}

void DocumentWindow::recordMovedFrame(int from, int to, const QString &text)
{
    // Moves whose rows lie beyond the current list are ignored. The moved frame is selected before
    // it moves. Undo moves to back to from, so a move from 0 to 4 is undone by a move from 4 to 0.
    auto move = [this](int a, int b) {
        if (!kbmFile || a >= frameList->count() || b >= frameList->count())
            return;
        prepareFrameEdit();
        selectRows({a});
        moveFrame(a, b);
    };
    undoStack->push(new DocumentCommand(
        text, [move, from, to] { move(to, from); }, [move, from, to] { move(from, to); }));
}

// Called after the properties have changed, with the values they had before. If neither value
// changed, no step is recorded.
void DocumentWindow::recordProperties(quint8 oldTyp, quint16 oldInterval)
{
    if (!kbmFile || (kbmFile->Typ() == oldTyp && kbmFile->Interval() == oldInterval))
        return;
    const quint8 newTyp = kbmFile->Typ();
    const quint16 newInterval = kbmFile->Interval();
    auto set = [this](quint8 typ, quint16 interval) {
        if (!kbmFile)
            return;
        // A failure of one setter is reported, and the other setter still runs.
        if (!kbmFile->setTyp(typ))
            Messages::error(kbmFile->error().message());
        if (!kbmFile->setInterval(interval))
            Messages::error(kbmFile->error().message());
    };
    undoStack->push(new DocumentCommand(
        QStringLiteral("Change Properties"), [set, oldTyp, oldInterval] { set(oldTyp, oldInterval); },
        [set, newTyp, newInterval] { set(newTyp, newInterval); }));
}

void DocumentWindow::updateModifiedMark()
{
    // An empty list never shows the mark, even while unsaved.
    const bool modified = !saved && frameList && frameList->count() >= 1;
    // A window of its own has no caption to mark; inside the main window the sub-window shows it.
    if (!isWindow())
        setWindowModified(modified);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The sub-window shows the caption; "[*]" becomes "*" while something is unsaved.
        const QString title = windowTitle() + QStringLiteral("[*]");
        // The title is only set when it differs.
        if (sub->windowTitle() != title)
            sub->setWindowTitle(title);
        sub->setWindowModified(modified);
    }
}

void DocumentWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A parent change can move the window into or out of a sub-window, which changes where the
    // mark belongs.
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ParentChange)
        updateModifiedMark();
}

void DocumentWindow::resumeUndo()
{
    // A discarded window never reactivates its stack.
    if (!undoStack || discardedFlag)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    // The stack is made active only when this window's sub-window is the area's current one.
    if (sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub)
        undoStack->setActive(true);
}

} // namespace vistrel
