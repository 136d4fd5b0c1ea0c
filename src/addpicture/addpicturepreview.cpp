// The preview of the Add Picture dialog: the grid with its guides, the
// visible part of the scaled picture, dimmed outside the target window, and
// the frame cut into it as Apply cuts it. The dialog's other members are in
// addpicturedialog.cpp.
#include "addpicture/addpicturedialog.h"

#include "addpicture/picturewidget.h"
#include "addpicture/previewpainting.h"
#include "format/dither.h"
#include "format/raster.h"
#include "imaging/cropgeometry.h"
#include "imaging/pictureadjustment.h"
#include "imaging/resample.h"

#include <QFrame>

namespace vistrel {

QPoint AddPictureDialog::targetOrigin() const
{
    return CropGeometry::targetOrigin(gridWidget->size(), QSize(targetWidth, targetHeight));
}

void AddPictureDialog::calcGuides()
{
    const int gw = gridWidget->width();
    const int gh = gridWidget->height();
    const QPoint origin = targetOrigin();
    const int gx = origin.x();
    const int gy = origin.y();
    guides[0] = QLine(0, gy - 1, gw, gy - 1);
    guides[1] = QLine(0, gy + targetHeight, gw, gy + targetHeight);
    guides[2] = QLine(gx - 1, 0, gx - 1, gh);
    guides[3] = QLine(gx + targetWidth, 0, gx + targetWidth, gh);
}

void AddPictureDialog::drawGrid()
{
    gridWidget->clear();
    calcGuides();
    const QImage grid = gridPicture(gridWidget->size(), guides);
    if (!grid.isNull())
        gridWidget->setPicture(grid);
}

void AddPictureDialog::applyFrameSize()
{
    const QPoint origin = targetOrigin();
    pictureWidget->setGeometry(origin.x(), origin.y(), targetWidth, targetHeight);
}

QRect AddPictureDialog::visiblePart() const
{
    return QRect(-pictureWidget->pos(), clientArea->size()).intersected(pictureWidget->rect());
}

void AddPictureDialog::updatePicture()
{
    const QSize size = pictureWidget->size();
    const QRect visible = visiblePart();
    if (size.isEmpty() || visible.isEmpty()) {
        scaledPart = QImage();
        shownPicture = QImage();
        previewOrigin = QPoint();
        pictureWidget->clear();
        return;
    }
    // Only what the picture area can show is scaled, however large the picture
    // is made. An empty source (an undeliverable movie frame) shows black.
    scaledPart = sourcePicture.isNull() ? newFrameBitmap(visible.width(), visible.height())
                                        : resampleRegion(sourcePicture, size, visible);
    previewOrigin = visible.topLeft();
    paintPicture();
}

void AddPictureDialog::paintPicture()
{
    shownPicture = scaledPart.isNull() ? QImage() : scaledPart.copy();
    if (!shownPicture.isNull()) {
        // Picture-area coordinates to preview coordinates.
        const QPoint shift = -(pictureWidget->pos() + previewOrigin);
        dimOutside(shownPicture, QRect(targetOrigin() + shift, QSize(targetWidth, targetHeight)));
        // The target window shows the frame exactly as Apply cuts it (as far
        // as the picture area shows it). The whole frame is cut: dithering
        // depends on the place of a pixel in the frame and on its neighbours.
        const QRect crop = frameCrop();
        if (crop.intersects(QRect(previewOrigin, shownPicture.size()))) {
            QImage frame = cutFrame(scaledPart, previewOrigin, crop);
            // Adjusted as Apply adjusts it; auto levels of a movie range measured on the frame shown.
            if (!frame.isNull())
                adjustFrame(frame, adjustment(), placement());
            if (deviceColoursOn && !frame.isNull())
                frame = toDithered(frame, dithering());
            if (!frame.isNull())
                drawFrameInto(shownPicture, frame, crop.topLeft() - previewOrigin);
        }
        drawGuides(shownPicture, guides, shift);
    }
    pictureWidget->setPicture(shownPicture, previewOrigin);
    pictureWidget->repaint();
}

QRect AddPictureDialog::frameCrop() const
{
    return CropGeometry::cropRect(pictureWidget->geometry(), targetOrigin(),
                                  QSize(targetWidth, targetHeight));
}

QImage AddPictureDialog::cutFrame(const QImage &part, QPoint partOrigin, QRect crop) const
{
    return CropGeometry::cut(part, crop.translated(-partOrigin));
}

QRect AddPictureDialog::placement() const
{
    return QRect(pictureWidget->pos() - targetOrigin(), pictureWidget->size());
}

} // namespace vistrel
