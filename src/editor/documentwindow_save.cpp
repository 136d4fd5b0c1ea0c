// Saving, the properties command and closing of the document window.

#include "editor/documentwindow.h"

#include "widgets/progresswindow.h"
#include "core/filedialogs.h"
#include "core/limits.h"
#include "core/messages.h"
#include "editor/documentprogress.h"
#include "format/kbmfile.h"
#include "widgets/propertiesdialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QUndoStack>

namespace vistrel {

bool DocumentWindow::save()
{
    return saveKBM(false);
}

bool DocumentWindow::saveAs()
{
    return saveKBM(true);
}

bool DocumentWindow::saveKBM(bool askForName)
{
    if (!kbmFile)
        return false;
    // The number of list rows stands for the frame count, limited by Limits::MaxFrames and
    // required to be at least one.
    const int n = frameList->count();
    if (n > Limits::MaxFrames) {
        Messages::error(QStringLiteral("Too many frames!"));
        return false;
    }
    if (n == 0) {
        Messages::information(QStringLiteral("Please add some frames before saving!"));
        return false;
    }
    QString target = fileName;
    // The dialog opens when asked, when the document has no name yet or when its file no longer
    // exists.
    if (askForName || fileName.isEmpty() || !QFile::exists(fileName)) {
        FileDialogRequest request;
        request.title = QStringLiteral("Save KBM as");
        request.filter = QStringLiteral("KBM File (*.kbm)|*.kbm");
        request.defaultSuffix = QStringLiteral("kbm");
        request.initialName = saveAsName;
        request.confirmOverwrite = true;
        // The dialog starts in the current file's folder.
        if (!fileName.isEmpty())
            request.folder = QFileInfo(fileName).absolutePath();
        const std::optional<QString> chosen = FileDialogs::current().saveFile(this, request);
        if (!chosen)
            return false;
        saveAsName = *chosen;
        target = *chosen;
    }

    bool written = false;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        if (progress.window())
            progress.window()->setPosition(0);
        // kbmFile is tested again; any error message shows while the progress window is still up.
        written = kbmFile && kbmFile->save(target);
        if (!written && kbmFile)
            Messages::error(kbmFile->error().message());
    }
    if (written) {
        fileName = target;
        setWindowTitle(QFileInfo(target).fileName());
        // Marking the undo stack clean ties the saved state to the current point of its history.
        undoStack->setClean();
        setSaved(true);
    } else {
        // The next file dialog must not start where writing failed.
        FileDialogs::noteFailedWrite(target);
    }
    return written;
}

// Nothing is changed unless the dialog is accepted and the file still exists.
void DocumentWindow::editProperties()
{
    if (!kbmFile)
        return;
    PropertiesDialog properties(this);
    properties.setKTyp(kbmFile->Typ());
    properties.setKInterval(kbmFile->Interval());
    properties.setKHeight(kbmFile->Height());
    properties.setKWidth(kbmFile->Width());
    properties.setKVersion(kbmFile->Version());
    properties.setKTech(kbmFile->Tech());
    properties.setKMinRead(kbmFile->MinRead());
    if (properties.exec() != QDialog::Accepted || !kbmFile)
        return;
    // The old values are kept before any setter runs, so recordProperties gets what the file held
    // before the dialog.
    const quint8 oldTyp = kbmFile->Typ();
    const quint16 oldInterval = kbmFile->Interval();
    // Each property is written only when it differs, and a refused setter reports the file's error
    // without stopping the other one; the remaining dialog fields are shown but never written
    // back.
    if (quint8(properties.KTyp()) != kbmFile->Typ() && !kbmFile->setTyp(properties.KTyp()))
        Messages::error(kbmFile->error().message());
    if (quint16(properties.KInterval()) != kbmFile->Interval() &&
        !kbmFile->setInterval(properties.KInterval()))
        Messages::error(kbmFile->error().message());
    recordProperties(oldTyp, oldInterval);
}

bool DocumentWindow::maybeSave()
{
    // A saved window or an empty list closes without a question.
    if (saved || frameList->count() < 1)
        return true;
    switch (Messages::questionWithCancel(QStringLiteral("Do you want to save changes to ") + windowTitle() +
                                         QStringLiteral("?"))) {
    case MessageAnswer::No:
        return true;
    case MessageAnswer::Yes:
        // A save that was refused, cancelled or failed keeps the window and its unsaved frames.
        return save();
    case MessageAnswer::Cancel:
        break;
    }
    return false;
}

void DocumentWindow::releaseDocument()
{
    // The timer is stopped and the undo history cleared before the file is released.
    playbackTimer->stop();
    undoStack->clear();
    kbmFile.reset();
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (busy > 0) {
        // An operation on the document is still running (its progress lets events through).
        event->ignore();
        return;
    }
    // A discarded window, or one with no file, closes without the save question; a refused,
    // cancelled or failed save keeps it open.
    if (!discardedFlag && kbmFile && !maybeSave()) {
        event->ignore();
        return;
    }
    // Only a close that gets this far releases the document.
    releaseDocument();
    event->accept();
}

} // namespace vistrel
