// Export of the whole animation from the document window.

#include "editor/documentwindow.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "widgets/progresswindow.h"
#include "editor/documentprogress.h"
#include "export/animationwriter.h"
#include "format/kbmfile.h"

#include <QAction>
#include <QFileInfo>

namespace vistrel {

void DocumentWindow::updateAnimationExport()
{
    // Playback and an empty or absent file both leave the action disabled; setEditingEnabled calls
    // this after it changes the editing state.
    exportAnimationAction->setEnabled(!playing && kbmFile && kbmFile->Frames().Count() > 0);
}

void DocumentWindow::exportAnimation()
{
    // This repeats the action's own test, so a call with no frames returns before any dialog
    // opens.
    if (!kbmFile || kbmFile->Frames().Count() == 0)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Export Animation");
    request.filter = QStringLiteral("GIF Animation (*.gif)|*.gif|WebP Animation (*.webp)|*.webp|"
                                    "MP4 Video (*.mp4)|*.mp4");
    request.defaultSuffix = QStringLiteral("gif");
    const QString stem = QFileInfo(fileName).completeBaseName();
    // completeBaseName drops only the last suffix, so "clip.v2.kbm" proposes "clip.v2.gif"; a
    // document with no file name uses its window title.
    request.initialName = (stem.isEmpty() ? windowTitle() : stem) + QStringLiteral(".gif");
    request.confirmOverwrite = true;
    const std::optional<QString> chosen = FileDialogs::current().saveFile(this, request);
    if (!chosen)
        return;
    const std::optional<AnimationFormat> format = AnimationWriter::formatForPath(*chosen);
    if (!format)
        return; // Other extensions are not written, as with single frames.

    AnimationWriter writer(*format);
    writer.onProgress = [this](int position, int maximum, const QString &text) {
        KBMUpdateProgress(position, maximum, text);
    };
    bool written = false;
    {
        Busy busy(this);
        DocumentProgress progress(this);
        progress.show();
        if (progress.window())
            progress.window()->setPosition(0);
        // A missing file counts as not written and leads to the same error message.
        written = kbmFile && writer.Write(*kbmFile, *chosen);
    }
    if (!written)
        Messages::error(QStringLiteral("Could not export file!"));
}

} // namespace vistrel
