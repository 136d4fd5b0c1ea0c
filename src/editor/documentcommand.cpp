#include "editor/documentcommand.h"

#include <utility>

namespace vistrel {

TDocumentCommand::TDocumentCommand(const QString &text, std::function<void()> undoEdit,
                                   std::function<void()> redoEdit)
    : QUndoCommand(text), undoEdit(std::move(undoEdit)), redoEdit(std::move(redoEdit))
{
}

void TDocumentCommand::undo()
{
    made = false;
    if (undoEdit)
        undoEdit();
}

void TDocumentCommand::redo()
{
    // Pushing the command redoes it once; the edit was made just before.
    if (made)
        return;
    made = true;
    if (redoEdit)
        redoEdit();
}

} // namespace vistrel
