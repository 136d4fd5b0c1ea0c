/*
 * Runs the frame commands of a document window on its list and preview. Selection changes reach
 * followSelection, which previews the first selected row and enables commands by how many rows are
 * selected. Moves and removals are not edited here; they become commands pushed on the document's
 * undo stack. Playback runs in the Playback object. While it plays, the list allows one selection
 * only and the frame commands are off; prepareFrameEdit stops playback before the frames change.
 * The document is held in a QPointer, so the methods that use it return once it has been
 * destroyed.
 */
#include "editor/frameeditor.h"

#include "core/messages.h"
#include "document/kbmdocument.h"
#include "document/moveframecommand.h"
#include "document/removeframescommand.h"
#include "editor/documentactions.h"
#include "editor/framelistview.h"
#include "editor/playback.h"
#include "editor/previewpane.h"
#include "format/devicecolours.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QUndoStack>

#include <exception>
#include <stdexcept>

namespace vistrel {

FrameEditor::FrameEditor(KbmDocument *document, FrameListView *list, PreviewPane *preview,
                         const DocumentActions &actions, Playback *playback, QObject *parent)
    : QObject(parent), document(document), list(list), preview(preview), actions(actions), playback(playback)
{
}

bool FrameEditor::deviceColours() const
{
    return actions.deviceColours && actions.deviceColours->isChecked();
}

QImage FrameEditor::previewImage(const QImage &frame) const
{
    if (!deviceColours())
        return frame;
    return toDeviceColours(frame);
}

void FrameEditor::removeSelected()
{
    if (!document)
        return;
    // With no row selected, no question is asked and the first frame is shown instead.
    const QList<int> rows = list->selectedRows();
    if (rows.isEmpty()) {
        showAfterRemoving();
        return;
    }
    // Answering no leaves the document untouched.
    if (!Messages::question(QStringLiteral("Do you really want to delete the selected frames?")))
        return;
    // The step removes the frames and shows the first one left.
    document->undoStack()->push(new RemoveFramesCommand(document, rows));
}

void FrameEditor::moveUp()
{
    // neighbourRow wraps around: with 5 rows, i = 0 gives t = 4. t equals i only in a one-row
    // list, where nothing is pushed.
    const int i = list->firstSelectedRow();
    if (i < 0 || !document)
        return;
    const int t = list->neighbourRow(i, false);
    if (t != i)
        document->undoStack()->push(new MoveFrameCommand(document, i, t, QStringLiteral("Move Up")));
}

void FrameEditor::moveDown()
{
    const QList<int> rows = list->selectedRows();
    if (rows.isEmpty() || !document)
        return;
    // Moving down uses the last selected row. With 5 rows, i = 4 gives t = 0.
    const int i = rows.last();
    const int t = list->neighbourRow(i, true);
    if (t != i)
        document->undoStack()->push(new MoveFrameCommand(document, i, t, QStringLiteral("Move Down")));
}

void FrameEditor::selectAll()
{
    list->setFocus();
    list->selectAll();
}

void FrameEditor::followSelection()
{
    showSelectedFrame();
    // During playback the commands stay as setEditingEnabled(false) left them.
    if (playback->isPlaying())
        return;
    const qsizetype selected = list->selectedRows().size();
    // Moving takes exactly one selected frame; removing and exporting take one or more.
    actions.moveUp->setEnabled(selected == 1);
    actions.moveDown->setEnabled(selected == 1);
    actions.remove->setEnabled(selected >= 1);
    actions.exportFrames->setEnabled(selected >= 1);
}

void FrameEditor::showSelectedFrame()
{
    const int index = list->firstSelectedRow();
    if (index == -1 || !document)
        return;
    try {
        const QImage frame = document->frame(index);
        // A null frame and a failed conversion are both thrown, so both reach the single report
        // below.
        if (frame.isNull())
            throw std::runtime_error("empty frame");
        const QImage shown = previewImage(frame);
        if (shown.isNull())
            throw std::runtime_error("no device colours");
        preview->showFrame(shown, index + 1, document->frameCount());
    } catch (const std::exception &) {
        // The document stays as it is; only this preview failed. Playback stops
        // first, so that the timer does not add a box every interval.
        if (reportingFrameError)
            return;
        reportingFrameError = true;
        if (playback->isPlaying())
            stopPlaying();
        Messages::error(QStringLiteral("Error reading Frame!"));
        reportingFrameError = false;
    }
}

void FrameEditor::showNextFrame()
{
    // With nothing selected, firstSelectedRow gives -1 and neighbourRow(-1, true) gives 0, so the
    // first frame is shown.
    list->selectRow(list->neighbourRow(list->firstSelectedRow(), true));
    showSelectedFrame();
}

void FrameEditor::showAfterRemoving()
{
    if (!document)
        return;
    // Callers clear the selection first, so showNextFrame lands on row 0.
    if (document->frameCount() > 0) {
        showNextFrame();
        return;
    }
    preview->clearFrame();
    // With no frames left, commands that need a frame are turned off, including Save and Save As.
    for (QAction *action : {actions.remove, actions.play, actions.moveUp, actions.moveDown,
                            actions.exportFrames, actions.save, actions.saveAs})
        action->setEnabled(false);
}

void FrameEditor::selectEditedFrames(const QList<int> &rows)
{
    if (!rows.isEmpty()) {
        list->selectRows(rows);
        return;
    }
    list->clearSelection();
    showAfterRemoving();
}

void FrameEditor::startPlaying()
{
    // An interval of 0 shows the first frame and stays there.
    const bool listed = list->rowCount() > 0 && document;
    playback->start(listed ? document->interval() : 0);
    actions.stop->setEnabled(true);
    actions.play->setEnabled(false);
    if (!listed)
        return;
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->selectRow(0);
    setEditingEnabled(false);
}

void FrameEditor::stopPlaying()
{
    playback->stop();
    actions.play->setEnabled(true);
    actions.stop->setEnabled(false);
    // The hint of Play, shown as it was pressed, would stay in the status bar:
    // its button was disabled under the pointer and never saw the pointer leave.
    QStatusTipEvent noHint{QString()};
    // The empty status tip propagates from the list to the window, which clears its status bar.
    QCoreApplication::sendEvent(list, &noHint);
    // An empty list keeps its selection mode and editing state.
    if (list->rowCount() == 0)
        return;
    list->selectRow(0);
    setEditingEnabled(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FrameEditor::prepareFrameEdit()
{
    if (playback->isPlaying())
        stopPlaying();
}

void FrameEditor::setEditingEnabled(bool enabled)
{
    for (QAction *action : {actions.add, actions.addMovie, actions.exportFrames, actions.moveUp,
                            actions.moveDown, actions.remove, actions.selectAll})
        action->setEnabled(enabled);
    list->setEnabled(enabled);
    // Export Animation also depends on playback, so it is recomputed here instead of being in the
    // list above.
    updateAnimationExport();
}

void FrameEditor::updateAnimationExport()
{
    actions.exportAnimation->setEnabled(!playback->isPlaying() && document && document->frameCount() > 0);
}

} // namespace vistrel
