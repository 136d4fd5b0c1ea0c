// Adding the frames of a slideshow.

#include "editor/documentwindow.h"

#include "addpicture/documentchanges.h"
#include "addslideshow/addslideshowdialog.h"
#include "core/messages.h"
#include "document/kbmdocument.h"
#include "format/kbmfile.h"

#include <QAction>

namespace vistrel {

void DocumentWindow::addSlideshow()
{
    if (!kbmDocument || isBusy())
        return;
    Busy adding(this);
    // Owned by the top-level window: this one is disabled while the command runs.
    QWidget *top = window();
    AddSlideshowDialog dialog(top != this ? top : nullptr);
    dialog.setFrameSize(QSize(file()->width(), file()->height()));
    dialog.setDocumentFrameCount(kbmDocument->frameCount());
    dialog.setDeviceColours(deviceColours());
    dialog.setInterval(kbmDocument->interval());
    if (dialog.exec() != QDialog::Accepted || !kbmDocument)
        return;
    const std::vector<QImage> frames = dialog.takeFrames();
    const bool wasEmpty = kbmDocument->frameCount() == 0;
    beginAddStep(QStringLiteral("Add Slideshow"));
    try {
        for (const QImage &frame : frames)
            appendFrame(frame);
        // A show into an empty document makes it a movie, in the same step.
        if (wasEmpty) {
            DocumentChanges changes;
            changes.type = DocumentChanges::MovieType;
            applyDocumentChanges(changes);
        }
    } catch (...) {
        // The frames appended so far stay in the document.
        Messages::error(QStringLiteral("Error while trying to add frames!"));
    }
    endAddStep();
    enableCommandsAfterAdding();
}

} // namespace vistrel
