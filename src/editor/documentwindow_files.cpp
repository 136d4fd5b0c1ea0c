// Saving the document, asking to before it closes, and exporting its frames and its animation.
#include "editor/documentwindow.h"

#include "core/filedialogs.h"
#include "core/limits.h"
#include "core/messages.h"
#include "document/framelistmodel.h"
#include "document/kbmdocument.h"
#include "editor/documentdialogs.h"
#include "editor/frameexport.h"
#include "export/animationwriter.h"
#include "format/kbmfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace vistrel {

namespace {

/// The text under a file message: the file's path and, where known, what the system reported.
QString detailsOf(const QString &path, const QString &reason)
{
    // With no reason the text is only the path, in the platform's separators.
    if (reason.isEmpty())
        return QDir::toNativeSeparators(path);
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') + reason;
}

/// The path @p path names, with links resolved when it exists.
QString comparablePath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so "/a/b/../c.kbm" with no such
    // file compares as "/a/c.kbm".
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

/// The nearest folder at or above @p folder that exists; the home folder when none does.
QString nearestExistingFolder(QString folder)
{
    while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        // At the root the parent equals the path itself, which ends the walk;
        // "/home/u/gone/deeper" climbs to "/home/u" if that exists.
        if (parent == folder)
            return QDir::homePath();
        folder = parent;
    }
    return folder.isEmpty() ? QDir::homePath() : folder;
}

} // namespace

void DocumentWindow::exportFrames()
{
    if (kbmDocument)
        exportFramesAsPictures(this, *kbmDocument, selectedRows(), documentPath, windowTitle());
}

void DocumentWindow::exportAnimation()
{
    // With no frames nothing could be written, so no dialog opens.
    if (frameCount() == 0)
        return;
    const std::optional<QString> chosen = chooseAnimationFile(this, documentPath, windowTitle());
    if (!chosen)
        return;
    // The dialog has given a name without extension that of the chosen filter; others name no format.
    const std::optional<AnimationFormat> format = AnimationWriter::formatForPath(*chosen);
    if (!format) {
        Messages::error(QStringLiteral("Could not export file!"),
                        *chosen + QStringLiteral("\nThe name does not end in .gif, .webp or .mp4."));
        return;
    }
    AnimationWriter writer(*format);
    writer.onProgress = [this](int position, int maximum, const QString &text) {
        showProgress(position, maximum, text);
    };
    // withProgress runs the writer while progress is shown; the document is tested again, and its
    // absence counts as not written.
    const bool written =
        withProgress([&] { return kbmDocument && writer.write(kbmDocument->file(), *chosen); });
    if (!written) {
        // The next file dialog must not start where writing failed.
        FileDialogs::current().noteFailedWrite(*chosen);
        Messages::error(QStringLiteral("Could not export file!"), detailsOf(*chosen, writer.errorString()));
    }
}

bool DocumentWindow::save()
{
    return saveDocument(false);
}

bool DocumentWindow::saveAs()
{
    return saveDocument(true);
}

bool DocumentWindow::saveDocument(bool askForName)
{
    if (!kbmDocument)
        return false;
    // The row count of the frame list serves as the frame count, checked against the limit and
    // against zero.
    const int n = frameList->rowCount();
    if (n > Limits::MaxFrames) {
        Messages::error(QStringLiteral("Too many frames!"));
        return false;
    }
    if (n == 0) {
        Messages::information(QStringLiteral("Please add some frames before saving!"));
        return false;
    }
    QString target = documentPath;
    // Called before the name test below, since answering No there turns askForName on and makes
    // this save a save-as.
    if (!confirmRecoveredSave(askForName))
        return false;
    if (askForName || documentPath.isEmpty() || !QFile::exists(documentPath)) {
        QString proposed = saveAsName;
        const QFileInfo current(documentPath);
        // A remembered folder that has vanished is reported, and the dialog proposes the same file
        // name in the nearest folder that still exists.
        if (!documentPath.isEmpty() && !current.absoluteDir().exists()) {
            Messages::warning(QStringLiteral("The folder of %1 no longer exists. Choose where to save it.")
                                  .arg(current.fileName()),
                              QDir::toNativeSeparators(current.absolutePath()));
            proposed = QDir(nearestExistingFolder(current.absolutePath())).filePath(current.fileName());
        }
        const std::optional<QString> chosen = chooseKbmFile(this, documentPath, proposed);
        if (!chosen)
            return false;
        saveAsName = *chosen;
        target = *chosen;
    }
    // Saving over a file that another open window holds is refused, whether the name was chosen
    // now or remembered.
    if (const DocumentWindow *holder = windowHolding(target)) {
        Messages::error(
            QStringLiteral("%1 is open in the window \"%2\". Close that window or choose another name.")
                .arg(QFileInfo(target).fileName(), holder->windowTitle()),
            QDir::toNativeSeparators(target));
        return false;
    }
    const bool written = withProgress([&] {
        if (!kbmDocument)
            return false;
        if (kbmDocument->save(target))
            return true;
        // The failure is reported inside the progress call, from the document file's error.
        showFileError(kbmDocument->file().error());
        return false;
    });
    if (!written) {
        // The next file dialog must not start where writing failed.
        FileDialogs::current().noteFailedWrite(target);
        return false;
    }
    // Path, title and saved state change only after a successful write, so a failure leaves the
    // window naming its old file.
    documentPath = target;
    setWindowTitle(QFileInfo(target).fileName());
    setSaved(true);
    return true;
}

bool DocumentWindow::holdsFile(const QString &path) const
{
    // An empty path on either side never matches; otherwise both sides are resolved, so a link and
    // its target compare equal.
    return !documentPath.isEmpty() && !path.isEmpty() && comparablePath(documentPath) == comparablePath(path);
}

const DocumentWindow *DocumentWindow::windowHolding(const QString &path) const
{
    // Only a window inside a sub-window of an MDI area can find others; outside one, no holder is
    // ever reported.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !sub->mdiArea())
        return nullptr;
    for (QMdiSubWindow *other : sub->mdiArea()->subWindowList()) {
        const auto *window = qobject_cast<const DocumentWindow *>(other->widget());
        // Discarded windows and this window itself are skipped.
        if (window && window != this && !window->isDiscarded() && window->holdsFile(path))
            return window;
    }
    return nullptr;
}

void DocumentWindow::showFileError(const KbmError &error) const
{
    // An error without its own path falls back to the document's path.
    Messages::error(error.message(),
                    detailsOf(error.path().isEmpty() ? documentPath : error.path(), error.reason()));
}

bool DocumentWindow::maybeSave()
{
    // A saved window or one with no rows closes without a question; Cancel falls through to false
    // and keeps it open.
    if (saved || frameList->rowCount() < 1)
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

} // namespace vistrel
