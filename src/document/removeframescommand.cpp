/*
 * Undo command that records the frames to remove when it is made, then replays removal, or
 * reinsertion, from that record.
 */
#include "document/removeframescommand.h"

#include <algorithm>

namespace vistrel {

RemoveFramesCommand::RemoveFramesCommand(KbmDocument *document, const QList<int> &rows, QUndoCommand *parent)
    : QUndoCommand(QStringLiteral("Remove Frames"), parent), document(document)
{
    // Sorting and deduplicating make the record ascending, which insertFrames needs to put each
    // frame back at its old place: rows {4, 1, 4} become {1, 4}.
    QList<int> ascending = rows;
    std::sort(ascending.begin(), ascending.end());
    ascending.erase(std::unique(ascending.begin(), ascending.end()), ascending.end());
    removed = document->frames(ascending);
}

QList<int> RemoveFramesCommand::rows() const
{
    QList<int> result;
    for (const KbmDocument::Frame &frame : removed)
        result << frame.index;
    return result;
}

void RemoveFramesCommand::redo()
{
    if (removed.isEmpty())
        return;
    // removeFrames sorts the rows descending itself, so the ascending list is fine here.
    document->removeFrames(rows());
    document->requestSelection({});
}

void RemoveFramesCommand::undo()
{
    if (removed.isEmpty())
        return;
    document->insertFrames(removed);
    document->requestSelection(rows());
}

} // namespace vistrel
