#pragma once

#include "document/kbmdocument.h"

#include <QList>
#include <QUndoCommand>

namespace vistrel {

/**
 * Removes frames from a document ("Remove Frames").
 *
 * The frames and their captions are taken from the document when the command
 * is made. redo() removes them and asks for no frame in particular; undo()
 * puts the very same bitmaps back at their places with their captions and
 * asks for them to be selected.
 */
class RemoveFramesCommand : public QUndoCommand {
public:
    /// Removes the frames at @p rows of @p document.
    RemoveFramesCommand(KbmDocument *document, const QList<int> &rows, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

    /// The frames the command removes, ascending; empty when no row was valid.
    const QList<KbmDocument::Frame> &removedFrames() const { return removed; }

private:
    /// The rows of the removed frames, ascending.
    QList<int> rows() const;

    KbmDocument *document;
    QList<KbmDocument::Frame> removed;
};

} // namespace vistrel
