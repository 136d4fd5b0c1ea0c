// Adding frames from a picture, from a range of a movie, from a text or as a slideshow.

#include "editor/documentwindow.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/addsource.h"
#include "addslideshow/addslideshowdialog.h"
#include "addtext/addtextdialog.h"
#include "core/messages.h"
#include "document/addframescommand.h"
#include "document/changepropertiescommand.h"
#include "document/kbmdocument.h"
#include "editor/documentprogress.h"
#include "format/kbmfile.h"
#include "format/raster.h"
#include "movie/movieframes.h"
#include "movie/moviereader.h"
#include "widgets/progresswindow.h"

#include <QAction>
#include <QUndoStack>

#include <exception>
#include <stdexcept>

namespace vistrel {

void DocumentWindow::appendFrame(const QImage &frame)
{
    if (appendCheck)
        appendCheck(kbmDocument->frameCount() + 1);
    if (frame.isNull())
        throw std::runtime_error("empty frame");
    QImage copy = toFrameFormat(frame).copy();
    if (copy.isNull())
        throw std::bad_alloc();
    // The frames of one add command form one step, begun with its first frame.
    const QString text = addStepText.isEmpty() ? QStringLiteral("Add Image") : addStepText;
    if (!addStepText.isEmpty() && !addStepOpen) {
        kbmDocument->undoStack()->beginMacro(text);
        addStepOpen = true;
    }
    kbmDocument->undoStack()->push(new AddFramesCommand(kbmDocument, {copy}, selectedRows(), text));
}

void DocumentWindow::beginAddStep(const QString &text)
{
    addStepText = text;
    addStepOpen = false;
}

void DocumentWindow::endAddStep()
{
    if (addStepOpen && kbmDocument)
        kbmDocument->undoStack()->endMacro();
    addStepText.clear();
    addStepOpen = false;
}

void DocumentWindow::applyDocumentChanges(const DocumentChanges &changes)
{
    // Only with frames added: the changes join their step.
    if (!addStepOpen || changes.isEmpty())
        return;
    const quint8 type = changes.type.value_or(kbmDocument->type());
    const quint16 interval = changes.interval.value_or(kbmDocument->interval());
    if (type != kbmDocument->type() || interval != kbmDocument->interval())
        kbmDocument->undoStack()->push(new ChangePropertiesCommand(kbmDocument, type, interval));
}

void DocumentWindow::enableCommandsAfterAdding()
{
    if (frameList->rowCount() >= 1) {
        playAction->setEnabled(!isPlaying());
        saveAction->setEnabled(!saved);
        saveAsAction->setEnabled(true);
    }
}

namespace {

/// The owner of the dialogs of an add command: the top-level window around @p window, never
/// @p window itself, which is disabled while the command runs (its child windows would be too).
QWidget *topLevelOwner(QWidget *window)
{
    QWidget *top = window->window();
    return top != window ? top : nullptr;
}

} // namespace

std::unique_ptr<FrameList> DocumentWindow::runAddDialog(const ChosenPicture &chosen)
{
    AddPictureDialog dialog(chosen.picture, topLevelOwner(this));
    dialog.setSourceFile(chosen.path, chosen.fullSize);
    return runDialog(dialog);
}

std::unique_ptr<FrameList> DocumentWindow::runAddDialog(MovieFrames &movie, DocumentChanges *changes)
{
    AddPictureDialog dialog(movie, topLevelOwner(this));
    std::unique_ptr<FrameList> frames = runDialog(dialog);
    if (frames && changes)
        *changes = dialog.documentChanges();
    return frames;
}

std::unique_ptr<FrameList> DocumentWindow::runDialog(AddPictureDialog &dialog)
{
    dialog.setFrameHeight(file()->height());
    dialog.setFrameWidth(file()->width());
    dialog.setDocumentFrameCount(kbmDocument->frameCount());
    dialog.setDeviceColours(deviceColours());
    dialog.applyFrameSize();
    if (dialog.exec() != QDialog::Accepted || !kbmDocument)
        return nullptr;
    return dialog.takeFrames();
}

void DocumentWindow::addPicture()
{
    // The window takes no command while an add command runs: the dialogs let
    // events run before they are modal, and a second command would run inside
    // the first one's dialog on the same document.
    if (!kbmDocument || isBusy())
        return;
    Busy adding(this);
    // Read once, for the dialog's first placement (the frame): a large photo is decoded reduced.
    const ChosenPicture chosen = choosePicture(topLevelOwner(this), QSize(file()->width(), file()->height()));
    if (chosen.picture.isNull()) {
        // Cancelled, or a picture that cannot be read (refused before the dialog).
        if (!chosen.error.isEmpty())
            Messages::error(chosen.error);
        return;
    }
    beginAddStep(QStringLiteral("Add Image"));
    try {
        const std::unique_ptr<FrameList> frames = runAddDialog(chosen);
        if (frames && frames->count() > 0)
            appendFrame(frames->at(0));
    } catch (...) {
        // The document and the frames added before stay as they are.
        Messages::error(QStringLiteral("Error while trying to add a frame!"));
    }
    endAddStep();
    enableCommandsAfterAdding();
}

void DocumentWindow::addMovieFrames()
{
    if (!kbmDocument || isBusy())
        return;
    Busy adding(this);
    ChosenMovie chosen = chooseMovie(topLevelOwner(this));
    if (!chosen.reader)
        return;
    // The movie is this command's own: it lives until the command ends.
    MovieFrames movie(std::move(chosen.reader));
    beginAddStep(QStringLiteral("Add Frames"));
    try {
        DocumentChanges changes;
        const std::unique_ptr<FrameList> frames = runAddDialog(movie, &changes);
        if (frames) {
            DocumentProgress progress(this);
            if (ProgressWindow *window = progress.window()) {
                window->setMax(frames->count() - 1);
                window->setActionText(QStringLiteral("Updating KBM..."));
                window->setPosition(0);
            }
            progress.show();
            for (int i = 0; i < frames->count(); ++i) {
                appendFrame(frames->at(i));
                if (ProgressWindow *window = progress.window())
                    window->setPosition(i);
            }
            applyDocumentChanges(changes);
        }
    } catch (...) {
        // The frames appended so far stay in the document.
        Messages::error(QStringLiteral("Error while trying to add frames!"));
    }
    // One step however many frames were appended.
    endAddStep();
    enableCommandsAfterAdding();
}

void DocumentWindow::appendFrames(const QString &step, const std::vector<QImage> &frames,
                                  const DocumentChanges &changes)
{
    beginAddStep(step);
    try {
        for (const QImage &frame : frames)
            appendFrame(frame);
        applyDocumentChanges(changes);
    } catch (...) {
        // The frames appended so far stay in the document.
        Messages::error(QStringLiteral("Error while trying to add frames!"));
    }
    endAddStep();
    enableCommandsAfterAdding();
}

void DocumentWindow::addText()
{
    if (!kbmDocument || isBusy())
        return;
    Busy adding(this);
    AddTextDialog dialog(topLevelOwner(this));
    dialog.setFrameSize(QSize(file()->width(), file()->height()));
    dialog.setDocumentFrameCount(kbmDocument->frameCount());
    dialog.setInterval(kbmDocument->interval());
    if (dialog.exec() == QDialog::Accepted && kbmDocument)
        appendFrames(QStringLiteral("Add Text"), dialog.takeFrames(), dialog.documentChanges());
}

void DocumentWindow::addSlideshow()
{
    if (!kbmDocument || isBusy())
        return;
    Busy adding(this);
    AddSlideshowDialog dialog(topLevelOwner(this));
    dialog.setFrameSize(QSize(file()->width(), file()->height()));
    dialog.setDocumentFrameCount(kbmDocument->frameCount());
    dialog.setDeviceColours(deviceColours());
    dialog.setInterval(kbmDocument->interval());
    if (dialog.exec() != QDialog::Accepted || !kbmDocument)
        return;
    // A show into an empty document makes it a movie, in the same step.
    DocumentChanges changes;
    if (kbmDocument->frameCount() == 0)
        changes.type = DocumentChanges::MovieType;
    appendFrames(QStringLiteral("Add Slideshow"), dialog.takeFrames(), changes);
}

} // namespace vistrel
