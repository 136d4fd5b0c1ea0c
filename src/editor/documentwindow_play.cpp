// Zoom, playback and frame export of the document window.

#include "editor/documentwindow.h"

#include "core/filedialogs.h"
#include "core/messages.h"
#include "editor/frameview.h"
#include "format/kbmfile.h"
#include "format/raster.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTimer>

#include <cmath>

namespace vistrel {

namespace {

/// Rounds to the nearest integer, halves to the even neighbour.
int roundEven(double value)
{
    // std::nearbyint in the default rounding mode sends 2.5 to 2 and 3.5 to 4.
    return int(std::nearbyint(value));
}

/// The name proposed for exporting the frame captioned @p caption of the document file @p fileName.
QString proposedExportName(const QString &fileName, const QString &caption)
{
    QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    name += QStringLiteral(".bmp");
    // Every ".bmp" in the name becomes "_" plus the caption: "clip.kbm" with caption "7" gives
    // "clip", then "clip.bmp", then "clip_7".
    name.replace(QStringLiteral(".bmp"), QStringLiteral("_") + caption);
    return name;
}

} // namespace

void DocumentWindow::setEditingEnabled(bool enabled)
{
    for (QAction *action : {addPictureAction, addMovieAction, exportAction, moveUpAction, moveDownAction, removeAction, selectAllAction})
        action->setEnabled(enabled);
    frameList->setEnabled(enabled);
    // updateAnimationExport reads playing, so callers set that flag before calling this.
    updateAnimationExport();
}

void DocumentWindow::startPlaying()
{
    playing = true;
    stopAction->setEnabled(true);
    playAction->setEnabled(false);
    // With no frames or no file the actions still switch to the playing state, but no frame is
    // selected and no timer starts.
    if (frameList->count() == 0 || !kbmFile)
        return;
    // Single selection while playing; stopPlaying restores extended selection.
    frameList->setSelectionMode(QAbstractItemView::SingleSelection);
    setItemIndex(0);
    setEditingEnabled(false);
    // An interval of 0 shows the first frame and stays there.
    const int interval = kbmFile->Interval();
    if (interval > 0)
        playbackTimer->start(interval);
}

void DocumentWindow::stopPlaying()
{
    playing = false;
    playAction->setEnabled(true);
    stopAction->setEnabled(false);
    // An empty list returns before the editing state or the selection mode is touched.
    if (frameList->count() == 0)
        return;
    setItemIndex(0);
    setEditingEnabled(true);
    playbackTimer->stop();
    frameList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void DocumentWindow::playbackStep()
{
    showNextFrame();
}

void DocumentWindow::updateZoom()
{
    const QString zoom = zoomBox->currentText();
    int width = frameView->zoomedSize().width();
    int height = frameView->zoomedSize().height();
    if (zoom == QStringLiteral("Auto")) {
        const int w0 = width;
        const int h0 = height;
        if (w0 <= 0 || h0 <= 0)
            return;
        width = clientArea->width() - 16;
        // Auto fits the current aspect into the client area less a 16-pixel margin: a 200x100 view
        // in a 416x166 area first tries 400x200, which is too tall, so height becomes 150 and
        // width 300.
        height = roundEven(double(h0) * width / w0);
        if (clientArea->height() - 16 < height) {
            height = clientArea->height() - 16;
            width = roundEven(double(w0) * height / h0);
        }
        if (width < 0 || height < 0)
            return;
    } else {
        if (!kbmFile)
            return;
        bool ok = false;
        // The first three characters are read as a percentage, so "150%" gives factor 1.5 and a
        // 320x240 file becomes 480x360.
        const double factor = zoom.left(3).toInt(&ok) / 100.0;
        if (!ok)
            return;
        height = roundEven(kbmFile->Height() * factor);
        width = roundEven(kbmFile->Width() * factor);
    }
    frameView->setZoomedSize(QSize(width, height));
}

void DocumentWindow::setZoom()
{
    updateZoom();
}

void DocumentWindow::layoutPreview()
{
    // Only the Auto setting depends on the area's size, so other zooms keep their size when the
    // layout changes.
    if (zoomBox && zoomBox->currentText() == QStringLiteral("Auto"))
        updateZoom();
}

void DocumentWindow::exportFrames()
{
    if (!kbmFile)
        return;
    // One save dialog opens per selected frame; cancelling one skips just that frame.
    for (int i = 0; i < frameList->count(); ++i) {
        QListWidgetItem *item = frameList->item(i);
        if (!item->isSelected())
            continue;
        FileDialogRequest request;
        request.title = QStringLiteral("Export Picture");
        request.filter = QStringLiteral("JPEG-Grafikdatei (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
        request.defaultSuffix = QStringLiteral("bmp");
        request.initialName = proposedExportName(fileName, item->text());
        request.confirmOverwrite = false;
        if (!fileName.isEmpty())
            request.folder = QFileInfo(fileName).absolutePath();
        const std::optional<QString> chosen = FileDialogs::current().saveFile(this, request);
        if (!chosen)
            continue;
        // The dialog has given a name without extension that of the chosen filter.
        const QString extension = QFileInfo(*chosen).suffix().toLower();
        QByteArray format;
        if (extension == QStringLiteral("bmp"))
            format = "bmp";
        else if (extension == QStringLiteral("jpg") || extension == QStringLiteral("jpeg"))
            format = "jpg";
        // An unknown extension, a row past the file's frames or a non-empty result from
        // writePictureFile all count as failure.
        if (format.isEmpty() || i >= kbmFile->Frames().Count() ||
            !writePictureFile(kbmFile->Frames().Items(i), *chosen, format).isEmpty()) {
            // Only with a known format was a write attempted, so only then is the path noted as a
            // failed write.
            if (!format.isEmpty())
                FileDialogs::noteFailedWrite(*chosen);
            Messages::error(QStringLiteral("Could not export file!"));
        }
    }
}

} // namespace vistrel
