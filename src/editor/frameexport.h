#pragma once

#include <QList>
#include <QString>

#include <optional>

class QWidget;

namespace vistrel {

class KbmDocument;

/**
 * Writes the frames at @p rows of @p document, one picture file each, under the names the user
 * gives in the Export Picture dialog (owned by @p owner); the names proposed come from the document
 * file @p fileName (or the caption @p title of a document without one) and the frame captions, as
 * "clip_Image4" or "Untitled1_Image4". A frame that cannot be written is reported.
 */
void exportFramesAsPictures(QWidget *owner, const KbmDocument &document, const QList<int> &rows,
                            const QString &fileName, const QString &title);

/**
 * Asks for the file an animation of the document file @p fileName (captioned @p title while it has no
 * file) is written to, starting in the document's folder; nothing when the dialog was cancelled.
 */
std::optional<QString> chooseAnimationFile(QWidget *owner, const QString &fileName, const QString &title);

} // namespace vistrel
