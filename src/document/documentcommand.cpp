#include "document/documentcommand.h"

#include <utility>

namespace vistrel {

DocumentCommand::DocumentCommand(const QString &text, std::function<void()> undoEdit,
                                   std::function<void()> redoEdit)
    : QUndoCommand(text), undoEdit(std::move(undoEdit)), redoEdit(std::move(redoEdit))
{
}

void DocumentCommand::undo()
{
    made = false;
    if (undoEdit)
        undoEdit();
}

void DocumentCommand::redo()
{
    // Pushing the command redoes it once; the edit was made just before.
    if (made)
        return;
    made = true;
    if (redoEdit)
        redoEdit();
}

} // namespace vistrel
