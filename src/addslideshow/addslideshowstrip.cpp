// The strip of the Add Slideshow dialog: adding, ordering, removing and placing its pictures.

#include "addslideshow/addslideshowdialog.h"

#include "addpicture/addpicturedialog.h"
#include "addpicture/cropmarks.h"
#include "core/filedialogs.h"
#include "core/messages.h"
#include "imaging/autoplacement.h"
#include "imaging/framecapture.h"
#include "imaging/openfilters.h"
#include "imaging/picturefile.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace vistrel {

namespace {

/// What a strip item holds besides its caption and thumbnail.
enum PictureRole {
    // Each role after PathRole takes the next number after Qt::UserRole, so every kind of item
    // data sits in its own slot.
    PathRole = Qt::UserRole,
    /// The picture as read, reduced when its placement allows.
    PictureRole,
    /// Its upright size at full scale.
    FullSizeRole,
    /// Where it lies over the frame.
    PlacementRole,
    /// The frame it gives, placed and not dithered.
    FrameRole,
};

/// The local files among the URLs of @p data.
QStringList localFiles(const QMimeData *data)
{
    // A drag with no URLs gives an empty list, and the dialog then refuses the drag.
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        // Remote URLs are skipped, because only local files can be read as pictures.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

QListWidgetItem *AddSlideshowDialog::item(int index) const
{
    return pictureStrip->item(index);
}

int AddSlideshowDialog::pictureCount() const
{
    return pictureStrip->count();
}

QString AddSlideshowDialog::picturePath(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->data(PathRole).toString() : QString();
}

QRect AddSlideshowDialog::picturePlacement(int index) const
{
    const QListWidgetItem *entry = item(index);
    return entry ? entry->data(PlacementRole).toRect() : QRect();
}

Slideshow AddSlideshowDialog::slideshow() const
{
    std::vector<QImage> placed;
    for (int i = 0; i < pictureCount(); ++i)
        placed.push_back(item(i)->data(FrameRole).value<QImage>());
    return Slideshow(std::move(placed), holdField->value(), fadeField->value());
}

bool AddSlideshowDialog::placeItem(QListWidgetItem *entry, const QImage &picture, QRect placement)
{
    // Captured without dithering, because the show is dithered as a whole in previewFrame and
    // apply.
    const FrameCapture capture = FrameCapture::capture(picture, placement, targetSize, Dithering::None);
    // On failure the item keeps its earlier data, so a rejected new placement leaves the old one
    // in effect.
    if (placement.isNull() || !capture.ok())
        return false;
    entry->setData(PictureRole, picture);
    entry->setData(PlacementRole, placement);
    entry->setData(FrameRole, capture.frame());
    entry->setIcon(QIcon(QPixmap::fromImage(
        capture.frame().scaled(pictureStrip->iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    return true;
}

int AddSlideshowDialog::addPictureFiles(const QStringList &paths)
{
    int added = 0;
    bool unread = false;
    // Large photos take a moment each to read and place.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    for (const QString &path : paths) {
        const AutoPlacedPicture placed = autoPlacePicture(path, targetSize);
        // The unique_ptr deletes the item of a picture that fails; release() hands an added item
        // to the list widget, which owns it from then on.
        auto entry = std::make_unique<QListWidgetItem>(QFileInfo(path).fileName());
        entry->setData(PathRole, path);
        entry->setData(FullSizeRole, placed.fullSize);
        entry->setToolTip(path);
        // Without the drop-enabled flag a dragged picture cannot be dropped onto another item,
        // only between items.
        entry->setFlags(entry->flags() & ~Qt::ItemIsDropEnabled);
        if (placed.picture.isNull() || !placeItem(entry.get(), placed.picture, placed.placement)) {
            unread = true;
            continue;
        }
        pictureStrip->addItem(entry.release());
        ++added;
    }
    // The loop has no early exit, so the wait cursor is always restored and showChanges runs once
    // for the whole batch.
    QGuiApplication::restoreOverrideCursor();
    showChanges();
    if (unread)
        Messages::error(QStringLiteral("Could not load selected image. It probably is corrupt."));
    return added;
}

bool AddSlideshowDialog::setPicturePlacement(int index, QRect placement)
{
    QListWidgetItem *entry = item(index);
    // Rejects a rect with no width or height before reading the file; placeItem also rejects a
    // null placement.
    if (!entry || placement.isEmpty())
        return false;
    // Read again for the new size: a picture decoded reduced may hold too few pixels for it.
    const QImage picture = loadPictureFile(entry->data(PathRole).toString(), placement.size());
    if (picture.isNull() || !placeItem(entry, picture, placement))
        return false;
    showChanges();
    return true;
}

void AddSlideshowDialog::choosePictures()
{
    FileDialogRequest request;
    request.filter = pictureOpenFilter();
    const QStringList chosen = FileDialogs::current().openFiles(this, request);
    if (!chosen.isEmpty())
        addPictureFiles(chosen);
}

void AddSlideshowDialog::removePictures()
{
    const QList<QListWidgetItem *> chosen = pictureStrip->selectedItems();
    // Each row is looked up again, because taking an item shifts the rows after it. takeItem gives
    // the item back to the caller, so it must be deleted here.
    for (QListWidgetItem *entry : chosen)
        delete pictureStrip->takeItem(pictureStrip->row(entry));
    showChanges();
}

void AddSlideshowDialog::movePicture(int step)
{
    const int row = pictureStrip->currentRow();
    const int target = row + step;
    // Ignores a move past either end, and also a move with no current picture (row -1).
    if (row < 0 || target < 0 || target >= pictureCount())
        return;
    QListWidgetItem *entry = pictureStrip->takeItem(row);
    pictureStrip->insertItem(target, entry);
    // Makes the moved picture current again, so the next Move Left or Move Right press keeps
    // moving the same picture.
    pictureStrip->setCurrentItem(entry);
    showChanges();
}

void AddSlideshowDialog::moveLeft()
{
    movePicture(-1);
}

void AddSlideshowDialog::moveRight()
{
    movePicture(1);
}

void AddSlideshowDialog::updateButtons()
{
    // Remove takes every selected picture; the others work on the current one.
    const int row = pictureStrip->currentRow();
    // The current item can be unselected, for example after a Ctrl-click, and then only Remove may
    // act, on whatever else is selected.
    const bool chosen = row >= 0 && pictureStrip->currentItem()->isSelected();
    removeButton->setEnabled(!pictureStrip->selectedItems().isEmpty());
    placeButton->setEnabled(chosen);
    moveLeftButton->setEnabled(chosen && row > 0);
    moveRightButton->setEnabled(chosen && row + 1 < pictureCount());
    // A show of one frame, or none, has nothing to play.
    playButton->setEnabled(playButton->isChecked() || totalFrames() > 1);
}

void AddSlideshowDialog::placePicture()
{
    const int row = pictureStrip->currentRow();
    QListWidgetItem *entry = item(row);
    if (!entry)
        return;
    // Pauses the preview while the modal dialog runs, and resumes it at the end if it was playing.
    const bool playing = playTimer->isActive();
    playTimer->stop();
    // Starts from the picture as stored, which may be reduced, together with the source file and
    // its full size.
    AddPictureDialog dialog(entry->data(PictureRole).value<QImage>(), this);
    dialog.setSourceFile(entry->data(PathRole).toString(), entry->data(FullSizeRole).toSize());
    dialog.setFrameWidth(targetSize.width());
    dialog.setFrameHeight(targetSize.height());
    // Passes a count of zero, so the document's room never blocks placing a picture that becomes
    // one frame of the show.
    dialog.setDocumentFrameCount(0);
    dialog.setDeviceColours(deviceColoursOn);
    // The strip holds the frames as placed; the show is dithered as a whole.
    dialog.setDithering(Dithering::None);
    dialog.ditherBox->setEnabled(false);
    dialog.applyFrameSize();
    // Once shown, the dialog starts at the picture's placement in the strip.
    const QRect current = entry->data(PlacementRole).toRect();
    // Runs once exec() has started the dialog's event loop, so the marks are set after the dialog
    // is shown. The dialog is the context object, so the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, current] {
        if (!dialog.marks())
            dialog.toggleMarks();
        const QPoint origin = dialog.targetOrigin();
        // setBounds takes the top before the left: the placement is offset by the target's origin
        // in the dialog, y first and then x.
        dialog.marks()->setBounds(origin.y() + current.y(), origin.x() + current.x(), current.width(),
                                  current.height());
    });
    // A cancelled dialog leaves the placement as it was. An accepted placement that cannot be
    // captured keeps the old one and shows the message.
    if (dialog.exec() == QDialog::Accepted && !setPicturePlacement(row, dialog.placement()))
        Messages::error(QStringLiteral("Error while capturing the frames!"));
    if (playing)
        togglePlay();
}

bool AddSlideshowDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == pictureStrip && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removePictures();
        // The Delete key press is consumed here, so the strip never sees it; all other events go
        // through the normal handling.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AddSlideshowDialog::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is refused unless it carries at least one local file.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void AddSlideshowDialog::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    // Only the local files are added; other URLs in the drop are ignored.
    event->acceptProposedAction();
    addPictureFiles(files);
}

} // namespace vistrel
