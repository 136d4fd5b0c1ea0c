/*
 * Undo command that switches a document's type and interval between the values read at
 * construction and the requested ones, using setProperties in both directions.
 */
#include "document/changepropertiescommand.h"

#include "document/kbmdocument.h"

namespace vistrel {

// The old values are read here, so the document must already hold the state that undo returns to.
ChangePropertiesCommand::ChangePropertiesCommand(KbmDocument *document, quint8 type, quint16 interval,
                                                 QUndoCommand *parent)
    : QUndoCommand(QStringLiteral("Change Properties"), parent), document(document),
      oldType(document->type()), oldInterval(document->interval()), newType(type), newInterval(interval)
{
}

void ChangePropertiesCommand::redo()
{
    document->setProperties(newType, newInterval);
}

void ChangePropertiesCommand::undo()
{
    document->setProperties(oldType, oldInterval);
}

} // namespace vistrel
