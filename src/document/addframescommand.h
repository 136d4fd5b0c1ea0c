#pragma once

#include "document/kbmdocument.h"

#include <QList>
#include <QUndoCommand>

namespace vistrel {

/**
 * Appends frames to the end of a document ("Add Image", "Add Frames").
 *
 * The frames get the captions the document gives frames appended at the time
 * the command is made, and keep them through undo and redo. redo() appends
 * them and asks for the last one to be selected; undo() takes them out and
 * asks for the selection they replaced. The bitmaps are implicitly shared:
 * the history and the document hold the same pixels.
 */
class AddFramesCommand : public QUndoCommand {
public:
    /// Appends @p images to @p document as the step @p text; @p selectionBefore is selected again on undo.
    AddFramesCommand(KbmDocument *document, const QList<QImage> &images, const QList<int> &selectionBefore,
                     const QString &text, QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    KbmDocument *document;
    QList<KbmDocument::Frame> added;
    QList<int> selectionBefore;
};

} // namespace vistrel
