#pragma once

#include <QUndoCommand>

namespace vistrel {

class KbmDocument;

/**
 * Moves one frame with its caption to another place ("Move Up", "Move Down").
 *
 * redo() moves it from its place to the new one, undo() back; each asks for
 * the moved frame to be selected where it ends up.
 */
class MoveFrameCommand : public QUndoCommand {
public:
    /// Moves frame @p from of @p document to place @p to as the step @p text.
    MoveFrameCommand(KbmDocument *document, int from, int to, const QString &text,
                     QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    /// Moves the frame at @p a to @p b and asks for it to be selected.
    void move(int a, int b);

    KbmDocument *document;
    int from;
    int to;
};

} // namespace vistrel
