// Adding frames from a picture or from a range of a movie.

#include "editor/documentwindow.h"

#include "movie/moviereader.h"
#include "core/messages.h"
#include "widgets/progresswindow.h"
#include "editor/documentprogress.h"
#include "editor/framethumbnail.h"
#include "addpicture/addpicturedialog.h"
#include "format/kbmfile.h"
#include "format/raster.h"

#include <QAction>
#include <QListWidget>

#include <exception>
#include <stdexcept>

namespace vistrel {

std::function<void(int)> DocumentWindow::appendCheck;

void DocumentWindow::appendFrame(const QImage &frame)
{
    if (appendCheck)
        appendCheck(kbmFile->Frames().Count() + 1);
    if (frame.isNull())
        throw std::runtime_error("empty frame");
    QImage copy = toFrameFormat(frame).copy();
    if (copy.isNull())
        throw std::bad_alloc();
    kbmFile->Frames().Add(copy);
    auto *item = new QListWidgetItem(frameThumbnailIcon(copy),
                                     QStringLiteral("Image") + QString::number(kbmFile->Frames().Count()));
    frameList->addItem(item);
    frameList->clearSelection();
    frameList->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
}

void DocumentWindow::enableCommandsAfterAdding()
{
    if (frameList->count() >= 1) {
        playAction->setEnabled(!playing);
        saveAction->setEnabled(!saved);
        saveAsAction->setEnabled(true);
    }
}

namespace {

/// The owner of the dialogs of an add command: the top-level window around @p window, never
/// @p window itself, which is disabled while the command runs (its child windows would be too).
QWidget *dialogOwner(QWidget *window)
{
    QWidget *top = window->window();
    return top != window ? top : nullptr;
}

} // namespace

std::unique_ptr<FrameList> DocumentWindow::runAddDialog(bool picture)
{
    AddingPicture = picture;
    AddPictureDialog dialog(dialogOwner(this));
    dialog.setFrameHeight(kbmFile->Height());
    dialog.setFrameWidth(kbmFile->Width());
    dialog.setDocumentFrameCount(kbmFile->Frames().Count());
    dialog.setDeviceColours(DeviceColours());
    dialog.applyFrameSize();
    if (dialog.exec() != QDialog::Accepted || !kbmFile)
        return nullptr;
    return dialog.takeFrames();
}

void DocumentWindow::addPicture()
{
    // The window takes no command while an add command runs: the dialogs let
    // events run before they are modal, and a second command would share the
    // first one's source.
    if (!kbmFile || busy > 0)
        return;
    Busy adding(this);
    if (!OpenPictureFile(dialogOwner(this)))
        return;
    const QList<int> selectionBefore = SelectedRows();
    const int firstRow = frameList->count();
    try {
        const std::unique_ptr<FrameList> frames = runAddDialog(true);
        if (frames && frames->Count() > 0)
            appendFrame(frames->Items(0));
    } catch (...) {
        // The document and the frames added before stay as they are.
        Messages::error(QStringLiteral("Error while trying to add a frame!"));
    }
    recordAddedFrames(firstRow, selectionBefore, QStringLiteral("Add Image"));
    enableCommandsAfterAdding();
}

void DocumentWindow::addMovieFrames()
{
    if (!kbmFile || busy > 0)
        return;
    Busy adding(this);
    if (OpenMovieFile(dialogOwner(this))) {
        const QList<int> selectionBefore = SelectedRows();
        const int firstRow = frameList->count();
        try {
            const std::unique_ptr<FrameList> frames = runAddDialog(false);
            if (frames) {
                DocumentProgress progress(this);
                if (ProgressWindow *window = progress.window()) {
                    window->setMax(frames->Count() - 1);
                    window->setActionText(QStringLiteral("Updating KBM..."));
                    window->setPosition(0);
                }
                progress.show();
                for (int i = 0; i < frames->Count(); ++i) {
                    appendFrame(frames->Items(i));
                    if (ProgressWindow *window = progress.window())
                        window->setPosition(i);
                }
            }
        } catch (...) {
            // The frames appended so far stay in the document.
            Messages::error(QStringLiteral("Error while trying to add frames!"));
        }
        // One step however many frames were appended.
        recordAddedFrames(firstRow, selectionBefore, QStringLiteral("Add Frames"));
        enableCommandsAfterAdding();
    }
    if (SourceMovie) {
        try {
            SourceMovie->Close();
            delete SourceMovie;
        } catch (...) {
            // Clean-up failures are of no consequence.
        }
        SourceMovie = nullptr;
    }
}

} // namespace vistrel
