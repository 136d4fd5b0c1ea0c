/*
 * Undo command that appends images as new frames. The constructor fixes each frame's place and
 * caption from the frame count at that time, so every redo inserts the same entries and every undo
 * removes exactly those rows.
 */
#include "document/addframescommand.h"

namespace vistrel {

AddFramesCommand::AddFramesCommand(KbmDocument *document, const QList<QImage> &images,
                                   const QList<int> &selectionBefore, const QString &text,
                                   QUndoCommand *parent)
    : QUndoCommand(text, parent), document(document), selectionBefore(selectionBefore)
{
    // With 3 frames and two images, the new entries are index 3 "Image4" and index 4 "Image5".
    const int first = document->frameCount();
    for (qsizetype i = 0; i < images.size(); ++i)
        added.append(
            {int(first + i), images.at(i), QStringLiteral("Image") + QString::number(first + i + 1)});
}

void AddFramesCommand::redo()
{
    // With no images there is nothing to insert or remove, and no selection is requested.
    if (added.isEmpty())
        return;
    document->insertFrames(added);
    // As after adding: only the last new frame is selected.
    document->requestSelection({added.last().index});
}

void AddFramesCommand::undo()
{
    if (added.isEmpty())
        return;
    QList<int> rows;
    for (const KbmDocument::Frame &frame : added)
        rows << frame.index;
    document->removeFrames(rows);
    document->requestSelection(selectionBefore);
}

} // namespace vistrel
