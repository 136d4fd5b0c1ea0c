// Work recovered after a crash: loading a recovery copy, and the question before saving it over
// a file changed since.

#include "editor/documentwindow.h"

#include "core/messages.h"
#include "document/kbmdocument.h"
#include "editor/documentprogress.h"
#include "widgets/progresswindow.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel {

// Loads the recovery parts inside Busy and a progress window; on failure the error is shown and
// the window is discarded.
bool DocumentWindow::loadRecovered(const QStringList &parts, const QString &originalPath,
                                   const QDateTime &takenAt)
{
    if (!kbmDocument)
        return false;
    std::optional<KbmError> failure;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        failure = kbmDocument->loadUnsaved(parts);
    }
    if (failure) {
        showFileError(*failure);
        discardWindow();
        return false;
    }
    // The work takes the original file's path, and copyTime is what confirmRecoveredSave compares
    // that file's modification time with.
    documentPath = originalPath;
    copyTime = takenAt;
    // Once saved, the original file holds this work: no more question.
    connect(kbmDocument, &KbmDocument::savedChanged, this, [this](bool saved) {
        if (saved)
            copyTime = QDateTime();
    });
    // Marked unsaved so that closing asks, and playback is stopped to reset the list state.
    setSaved(false);
    stopPlaying();
    updateWarning();
    return true;
}

bool DocumentWindow::confirmRecoveredSave(bool &askForName)
{
    if (askForName || !copyTime.isValid() || documentPath.isEmpty())
        return true;
    const QFileInfo original(documentPath);
    // A missing original, or one not modified after the copy was taken, is saved over without a
    // question.
    if (!original.exists() || original.lastModified() <= copyTime)
        return true;
    switch (Messages::questionWithCancel(
        QStringLiteral("%1 has changed on disk since this work was recovered. Replace it?")
            .arg(original.fileName()),
        QDir::toNativeSeparators(documentPath))) {
    case MessageAnswer::Yes:
        return true;
    case MessageAnswer::No:
        // No turns this save into a save-as through the reference argument.
        askForName = true;
        return true;
    case MessageAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace vistrel
