/*
 * Undo command that moves one frame and back, selecting it at its destination each time.
 */
#include "document/moveframecommand.h"

#include "document/kbmdocument.h"

namespace vistrel {

MoveFrameCommand::MoveFrameCommand(KbmDocument *document, int from, int to, const QString &text,
                                   QUndoCommand *parent)
    : QUndoCommand(text, parent), document(document), from(from), to(to)
{
}

void MoveFrameCommand::redo()
{
    move(from, to);
}

void MoveFrameCommand::undo()
{
    move(to, from);
}

void MoveFrameCommand::move(int a, int b)
{
    // Both places are checked against the current frame count; an out-of-range pair moves nothing
    // and requests no selection.
    if (a < 0 || b < 0 || a >= document->frameCount() || b >= document->frameCount())
        return;
    document->moveFrame(a, b);
    document->requestSelection({b});
}

} // namespace vistrel
