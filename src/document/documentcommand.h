#pragma once

#include <QUndoCommand>

#include <functional>

namespace vistrel {

/**
 * One edit of a document in its undo history.
 *
 * The edit has already been made when the command is pushed, so the first
 * redo() that QUndoStack::push runs does nothing; later redo() and undo() run
 * the two functions. The functions hold what they need to go both ways; frame
 * bitmaps are held as implicitly shared QImages, so the history shares them
 * with the document instead of copying them.
 */
class DocumentCommand : public QUndoCommand {
public:
    /// An edit called @p text (shown as "Undo " + text) that @p undoEdit takes back and @p redoEdit makes
    /// again.
    DocumentCommand(const QString &text, std::function<void()> undoEdit, std::function<void()> redoEdit);

    void undo() override;
    void redo() override;

private:
    std::function<void()> undoEdit;
    std::function<void()> redoEdit;
    bool made = true;
};

} // namespace vistrel
