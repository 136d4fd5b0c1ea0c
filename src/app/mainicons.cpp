/*
 * Draws the main window's icons in code. Each public function hands a painting lambda to drawn,
 * which renders it on a 16-unit grid into a 16- and a 32-pixel pixmap of one icon. cascade and
 * tileHorizontal share smallWindow, and the three colours serve the window shapes and the document
 * page alike.
 */
#include "app/mainicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace vistrel::mainicons {

namespace {

const QColor Outline(40, 56, 84);
const QColor WindowFace(250, 250, 252);
const QColor TitleBar(0, 128, 255);

/// Draws @p paint on a 16 x 16 grid at 16 and 32 pixels.
QIcon drawn(const std::function<void(QPainter &)> &paint)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap's contents are undefined, so it is cleared first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // At 32 pixels the scale is 2, so grid point 8 lands on pixel 16; coordinates ending in .5
        // put 1-unit pen lines on pixel centres.
        painter.scale(size / 16.0, size / 16.0);
        paint(painter);
        // The painter is ended before the pixmap is added, so the icon gets the finished drawing.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// An outlined window face with a 2.5-unit title bar along its top; for QRectF(1.5, 1.5, 8, 7) the
// bar covers x 2 to 9.5 and y 2 to 4.5.
void smallWindow(QPainter &painter, const QRectF &rect)
{
    painter.setPen(QPen(Outline, 1));
    painter.setBrush(WindowFace);
    painter.drawRect(rect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TitleBar);
    painter.drawRect(QRectF(rect.left() + 0.5, rect.top() + 0.5, rect.width() - 0.5, 2.5));
}

} // namespace

QIcon newFile()
{
    return drawn([](QPainter &painter) {
        // A page with its top right corner cut off; the two lines drawn after it mark the fold.
        QPainterPath page;
        page.moveTo(3.5, 1.5);
        page.lineTo(9.5, 1.5);
        page.lineTo(12.5, 4.5);
        page.lineTo(12.5, 14.5);
        page.lineTo(3.5, 14.5);
        page.closeSubpath();
        painter.setPen(QPen(Outline, 1));
        painter.setBrush(WindowFace);
        painter.drawPath(page);
        painter.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
        painter.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
        // A 4:1 display strip on the page.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 128, 255));
        painter.drawRect(QRectF(4.5, 8, 7, 2));
        // A spark in the corner marks "new".
        painter.setBrush(QColor(255, 190, 0));
        // An eight-point spark around (13, 11.5), reaching the grid's right edge at x 16.
        QPainterPath star;
        star.moveTo(13, 8.5);
        star.lineTo(14, 10.5);
        star.lineTo(16, 11.5);
        star.lineTo(14, 12.5);
        star.lineTo(13, 14.5);
        star.lineTo(12, 12.5);
        star.lineTo(10, 11.5);
        star.lineTo(12, 10.5);
        star.closeSubpath();
        painter.drawPath(star);
    });
}

QIcon document()
{
    return drawn([](QPainter &painter) {
        QPainterPath page;
        page.moveTo(2.5, 1.5);
        page.lineTo(10.5, 1.5);
        page.lineTo(13.5, 4.5);
        page.lineTo(13.5, 14.5);
        page.lineTo(2.5, 14.5);
        page.closeSubpath();
        painter.setPen(QPen(Outline, 1));
        painter.setBrush(WindowFace);
        painter.drawPath(page);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TitleBar);
        painter.drawRect(QRectF(4, 7, 8, 2.5));
        painter.setBrush(QColor(154, 166, 184));
        painter.drawRect(QRectF(4, 11, 8, 1));
    });
}

QIcon openFile()
{
    return drawn([](QPainter &painter) {
        painter.setPen(QPen(QColor(140, 100, 20), 1));
        painter.setBrush(QColor(236, 196, 90));
        // The folder's back with its tab; the slanted front, drawn second, covers its lower part.
        QPainterPath back;
        back.moveTo(1.5, 3.5);
        back.lineTo(6.5, 3.5);
        back.lineTo(7.5, 5.5);
        back.lineTo(13.5, 5.5);
        back.lineTo(13.5, 13.5);
        back.lineTo(1.5, 13.5);
        back.closeSubpath();
        painter.drawPath(back);
        painter.setBrush(QColor(250, 220, 120));
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(4.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(13.5, 13.5);
        front.closeSubpath();
        painter.drawPath(front);
    });
}

QIcon cascade()
{
    return drawn([](QPainter &painter) {
        // Each window sits 3 units below and right of the last, and the one drawn last lies on
        // top.
        smallWindow(painter, QRectF(1.5, 1.5, 8, 7));
        smallWindow(painter, QRectF(4.5, 4.5, 8, 7));
        smallWindow(painter, QRectF(7.5, 7.5, 8, 7));
    });
}

QIcon tileHorizontal()
{
    return drawn([](QPainter &painter) {
        smallWindow(painter, QRectF(1.5, 1.5, 13, 4));
        smallWindow(painter, QRectF(1.5, 6.5, 13, 4));
        // The last strip is 3.5 units tall so that, with its outline, it ends inside the grid.
        smallWindow(painter, QRectF(1.5, 11.5, 13, 3.5));
    });
}

} // namespace vistrel::mainicons
