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

void DocumentWindow::CreateUndo()
{
    undoStack = new QUndoStack(this);
    // A new document is unsaved until its first save, even with an empty history.
    undoStack->resetClean();
    connect(undoStack, &QUndoStack::indexChanged, this, [this] { SetSaved(undoStack->isClean()); });

    actUndo = undoStack->createUndoAction(this, QStringLiteral("Undo"));
    actRedo = undoStack->createRedoAction(this, QStringLiteral("Redo"));
    // Their keys belong to the main window's Edit menu, which follows the active document.
    actUndo->setShortcuts({});
    actRedo->setShortcuts({});
    actUndo->setStatusTip(QStringLiteral("Undo the last edit"));
    actRedo->setStatusTip(QStringLiteral("Redo the edit undone last"));

    actDeviceColours = new QAction(QStringLiteral("Device Colours"), this);
    actDeviceColours->setToolTip(QStringLiteral("Show the colours the head unit shows"));
    actDeviceColours->setStatusTip(actDeviceColours->toolTip());
    actDeviceColours->setCheckable(true);
    actDeviceColours->setChecked(false);
    connect(actDeviceColours, &QAction::toggled, this, [this] { ShowSelectedFrame(); });
}

bool DocumentWindow::DeviceColours() const
{
    return actDeviceColours && actDeviceColours->isChecked();
}

QImage DocumentWindow::PreviewImage(const QImage &frame) const
{
    if (!DeviceColours())
        return frame;
    return toDeviceColours(frame);
}

QList<int> DocumentWindow::SelectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < lvFrames->count(); ++i)
        if (lvFrames->item(i)->isSelected())
            rows << i;
    return rows;
}

void DocumentWindow::SelectRows(const QList<int> &rows)
{
    {
        const QSignalBlocker blocker(lvFrames);
        lvFrames->clearSelection();
        for (int row : rows)
            if (QListWidgetItem *item = lvFrames->item(row))
                item->setSelected(true);
        if (!rows.isEmpty() && lvFrames->item(rows.first()))
            lvFrames->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
    }
    lvFramesSelectItem();
}

void DocumentWindow::PrepareFrameEdit()
{
    if (playing)
        StopPlaying();
}

void DocumentWindow::InsertFrames(const QList<FrameEntry> &entries)
{
    if (!kbmFile)
        return;
    FrameList &frames = kbmFile->Frames();
    for (const FrameEntry &entry : entries) {
        const int last = frames.Add(entry.frame);
        const int index = std::clamp(entry.index, 0, last);
        if (index != last)
            frames.Move(last, index);
        lvFrames->insertItem(index, new QListWidgetItem(frameThumbnailIcon(entry.frame), entry.caption));
    }
    EnableCommandsAfterAdding();
}

void DocumentWindow::RemoveFrames(const QList<int> &rows)
{
    if (!kbmFile)
        return;
    QList<int> descending = rows;
    std::sort(descending.begin(), descending.end(), std::greater<>());
    for (int row : descending) {
        if (row < 0 || row >= kbmFile->Frames().Count() || row >= lvFrames->count())
            continue;
        kbmFile->Frames().Delete(row);
        delete lvFrames->takeItem(row);
    }
}

void DocumentWindow::RecordAddedFrames(int firstRow, const QList<int> &selectionBefore, const QString &text)
{
    if (!kbmFile || firstRow < 0)
        return;
    QList<FrameEntry> added;
    QList<int> rows;
    for (int i = firstRow; i < lvFrames->count() && i < kbmFile->Frames().Count(); ++i) {
        added.append({i, kbmFile->Frames().Items(i), lvFrames->item(i)->text()});
        rows << i;
    }
    if (added.isEmpty())
        return;
    auto undoEdit = [this, rows, selectionBefore] {
        PrepareFrameEdit();
        RemoveFrames(rows);
        if (selectionBefore.isEmpty()) {
            lvFrames->clearSelection();
            ShowAfterRemoving();
        } else {
            SelectRows(selectionBefore);
        }
    };
    auto redoEdit = [this, added] {
        PrepareFrameEdit();
        InsertFrames(added);
        // As after adding: only the last new frame is selected.
        SelectRows({added.last().index});
    };
    undoStack->push(new DocumentCommand(text, undoEdit, redoEdit));
}

void DocumentWindow::RecordRemovedFrames(const QList<FrameEntry> &removed)
{
    if (removed.isEmpty())
        return;
    QList<int> rows;
    for (const FrameEntry &entry : removed)
        rows << entry.index;
    auto undoEdit = [this, removed, rows] {
        PrepareFrameEdit();
        InsertFrames(removed);
        SelectRows(rows);
    };
    auto redoEdit = [this, rows] {
        PrepareFrameEdit();
        RemoveFrames(rows);
        lvFrames->clearSelection();
        ShowAfterRemoving();
    };
    undoStack->push(new DocumentCommand(QStringLiteral("Remove Frames"), undoEdit, redoEdit));
}

void DocumentWindow::RecordMovedFrame(int from, int to, const QString &text)
{
    auto move = [this](int a, int b) {
        if (!kbmFile || a >= lvFrames->count() || b >= lvFrames->count())
            return;
        PrepareFrameEdit();
        SelectRows({a});
        MoveFrame(a, b);
    };
    undoStack->push(new DocumentCommand(
        text, [move, from, to] { move(to, from); }, [move, from, to] { move(from, to); }));
}

void DocumentWindow::RecordProperties(quint8 oldTyp, quint16 oldInterval)
{
    if (!kbmFile || (kbmFile->Typ() == oldTyp && kbmFile->Interval() == oldInterval))
        return;
    const quint8 newTyp = kbmFile->Typ();
    const quint16 newInterval = kbmFile->Interval();
    auto set = [this](quint8 typ, quint16 interval) {
        if (!kbmFile)
            return;
        if (!kbmFile->setTyp(typ))
            Messages::error(kbmFile->error().message());
        if (!kbmFile->setInterval(interval))
            Messages::error(kbmFile->error().message());
    };
    undoStack->push(new DocumentCommand(
        QStringLiteral("Change Properties"), [set, oldTyp, oldInterval] { set(oldTyp, oldInterval); },
        [set, newTyp, newInterval] { set(newTyp, newInterval); }));
}

void DocumentWindow::UpdateModifiedMark()
{
    const bool modified = !saved && lvFrames && lvFrames->count() >= 1;
    // A window of its own has no caption to mark; inside the main window the sub-window shows it.
    if (!isWindow())
        setWindowModified(modified);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The sub-window shows the caption; "[*]" becomes "*" while something is unsaved.
        const QString title = windowTitle() + QStringLiteral("[*]");
        if (sub->windowTitle() != title)
            sub->setWindowTitle(title);
        sub->setWindowModified(modified);
    }
}

void DocumentWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ParentChange)
        UpdateModifiedMark();
}

void DocumentWindow::ResumeUndo()
{
    if (!undoStack || discardedFlag)
        return;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub)
        undoStack->setActive(true);
}

} // namespace vistrel
