/*
 * Shows a picture at its own size from an origin point and reports left clicks and mouse moves.
 * setPicture and setTransparent both rebuild a drawn copy, in which the lower left pixel's colour
 * is cleared when transparency is on, and paintEvent draws that copy.
 */
#include "addpicture/picturewidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace vistrel {

PictureWidget::PictureWidget(QWidget *parent) : QWidget(parent)
{
    // Without tracking, mouseMoved would fire only while a button is held.
    setMouseTracking(true);
}

void PictureWidget::setPicture(const QImage &image, QPoint at)
{
    sourcePicture = image;
    origin = at;
    rebuildDisplay();
    update();
}

void PictureWidget::clear()
{
    // A null picture makes the drawn copy null too, so nothing is painted.
    setPicture(QImage());
}

void PictureWidget::setTransparent(bool value)
{
    // An unchanged setting skips rebuilding the drawn copy, which walks every pixel.
    if (transparent == value)
        return;
    transparent = value;
    rebuildDisplay();
    update();
}

void PictureWidget::rebuildDisplay()
{
    if (sourcePicture.isNull() || !transparent) {
        displayed = sourcePicture;
        return;
    }
    // ARGB32 gives each pixel an alpha channel and 32 bits, which the loop below needs.
    displayed = sourcePicture.convertToFormat(QImage::Format_ARGB32);
    if (displayed.isNull())
        return; // too large to hold a second copy: nothing is drawn
    const int height = displayed.height();
    const int width = displayed.width();
    // Alpha is forced to opaque on the key and on each pixel, so only the colour is compared;
    // matching pixels become 0, fully transparent.
    const QRgb key = reinterpret_cast<const QRgb *>(displayed.constScanLine(height - 1))[0] | 0xFF000000u;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(displayed.scanLine(y));
        for (int x = 0; x < width; ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
}

void PictureWidget::paintEvent(QPaintEvent *)
{
    if (displayed.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(origin, displayed);
}

void PictureWidget::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that leaves the control before its release is not a click.
    const bool click =
        pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed = false;
    event->accept();
    if (click)
        emit clicked();
}

void PictureWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved();
}

} // namespace vistrel
