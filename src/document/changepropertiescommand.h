#pragma once

#include <QUndoCommand>

namespace vistrel {

class KbmDocument;

/**
 * Changes the type and the interval of a document ("Change Properties").
 *
 * The values the document has when the command is made are the ones undo()
 * gives back; redo() sets the new ones. The frames and the selection are left
 * alone.
 */
class ChangePropertiesCommand : public QUndoCommand {
public:
    /// Sets @p type and @p interval on @p document.
    ChangePropertiesCommand(KbmDocument *document, quint8 type, quint16 interval,
                            QUndoCommand *parent = nullptr);

    void redo() override;
    void undo() override;

private:
    KbmDocument *document;
    quint8 oldType;
    quint16 oldInterval;
    quint8 newType;
    quint16 newInterval;
};

} // namespace vistrel
