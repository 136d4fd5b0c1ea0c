/*
 * Paints every command and list icon as antialiased vector shapes on a transparent 16x16 pixmap
 * and wraps the result in a QIcon. A few shared colours and helpers (disk, landscape picture,
 * block arrow, green plus badge) are combined into each icon's picture. drawIcon chooses the
 * picture with a switch on the enum, and kbmIcon is the only entry point outside this file.
 */
#include "editor/kbmicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace vistrel {

namespace {

// Shared colours: outline ink, sky and leaf for pictures, and red for destructive or stop signs.
const QColor Ink(40, 60, 90);
const QColor Sky(120, 180, 230);
const QColor Leaf(70, 160, 80);
const QColor Alarm(200, 50, 40);

void drawDisk(QPainter &painter)
{
    painter.setPen(Ink);
    painter.setBrush(QColor(70, 110, 170));
    painter.drawRect(1, 1, 13, 13);
    painter.setBrush(Qt::white);
    // The white label and grey shutter are drawn over the blue body, so the order of the three
    // rectangles matters.
    painter.drawRect(4, 1, 7, 5);
    painter.setBrush(QColor(200, 200, 200));
    painter.drawRect(3, 9, 9, 5);
}

// All points are derived from @p area, so the same landscape fits any rectangle. Example: for
// (0.5,2.5,12,9) the hill's peak lies at (5.3,6.1) and the sun at (9.5,5.5).
void drawPicture(QPainter &painter, const QRectF &area)
{
    painter.setPen(Ink);
    painter.setBrush(Sky);
    painter.drawRect(area);
    // The hill is filled without an outline so that it blends into the framed sky.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Leaf);
    QPolygonF hill;
    hill << QPointF(area.left() + 1, area.bottom())
         << QPointF(area.left() + area.width() * 0.4, area.top() + area.height() * 0.4)
         << QPointF(area.left() + area.width() * 0.65, area.top() + area.height() * 0.7)
         << QPointF(area.right() - 1, area.top() + area.height() * 0.5)
         << QPointF(area.right(), area.bottom());
    painter.drawPolygon(hill);
    painter.setBrush(QColor(250, 220, 60));
    painter.drawEllipse(QPointF(area.right() - 3, area.top() + 3), 1.5, 1.5);
}

void drawArrow(QPainter &painter, bool up, const QColor &colour)
{
    painter.setPen(Ink);
    painter.setBrush(colour);
    QPolygonF arrow;
    // The down arrow mirrors the up one vertically (each y becomes 16 minus y). The tip sits at x
    // 8, and the shaft spans x 5 to 11.
    if (up)
        arrow << QPointF(8, 1) << QPointF(15, 8) << QPointF(11, 8) << QPointF(11, 15) << QPointF(5, 15)
              << QPointF(5, 8) << QPointF(1, 8);
    else
        arrow << QPointF(8, 15) << QPointF(15, 8) << QPointF(11, 8) << QPointF(11, 1) << QPointF(5, 1)
              << QPointF(5, 8) << QPointF(1, 8);
    painter.drawPolygon(arrow);
}

// A green disc of radius 3.5 with a white cross. Centred at (11.5,11.5) in every add icon, it
// overlaps the bottom right corner of the picture beneath.
void drawPlus(QPainter &painter, const QPointF &centre)
{
    painter.setPen(QPen(Leaf.darker(140), 1));
    painter.setBrush(Leaf);
    painter.drawEllipse(centre, 3.5, 3.5);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.drawLine(centre - QPointF(2, 0), centre + QPointF(2, 0));
    painter.drawLine(centre - QPointF(0, 2), centre + QPointF(0, 2));
}

/// The disk with a red stroke across it.
void drawSaveAs(QPainter &painter)
{
    drawDisk(painter);
    painter.setPen(QPen(Alarm, 2));
    // The stroke is drawn after the disk so that it lies on top.
    painter.drawLine(QPointF(8, 14), QPointF(15, 7));
}

/// A sheet with lines of text.
void drawProperties(QPainter &painter)
{
    painter.setPen(Ink);
    painter.setBrush(Qt::white);
    painter.drawRect(2, 1, 11, 14);
    painter.setPen(Ink);
    // The loop draws text lines at y 4, 7 and 10.
    for (int y = 4; y <= 12; y += 3)
        painter.drawLine(4, y, 11, y);
}

/// A picture with a plus.
void drawAddImage(QPainter &painter)
{
    drawPicture(painter, QRectF(0.5, 2.5, 12, 9));
    drawPlus(painter, QPointF(11.5, 11.5));
}

/// Two pictures, one behind the other, with a plus.
void drawAddSlideshow(QPainter &painter)
{
    // The back picture is drawn first so that the front one covers its lower left part.
    drawPicture(painter, QRectF(3.5, 0.5, 11, 8));
    drawPicture(painter, QRectF(0.5, 3.5, 11, 8));
    drawPlus(painter, QPointF(11.5, 11.5));
}

/// A film frame with a plus.
void drawAddMovie(QPainter &painter)
{
    painter.setPen(Ink);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawRect(QRectF(0.5, 1.5, 12, 11));
    painter.setBrush(Qt::white);
    // Sprocket holes at y 3, 6 and 9 on both edges of the film.
    for (int y = 3; y <= 10; y += 3) {
        painter.drawRect(QRectF(1.5, y, 1.5, 1.5));
        painter.drawRect(QRectF(10, y, 1.5, 1.5));
    }
    painter.setBrush(Sky);
    painter.drawRect(QRectF(4, 3, 5, 8));
    drawPlus(painter, QPointF(11.5, 11.5));
}

/// A letter T with a plus.
void drawAddText(QPainter &painter)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Ink);
    painter.drawRect(QRectF(1, 1.5, 11, 2.5));
    painter.drawRect(QRectF(5.25, 1.5, 2.5, 11));
    drawPlus(painter, QPointF(11.5, 11.5));
}

/// A red cross.
void drawRemove(QPainter &painter)
{
    // Round caps soften the ends of the thick strokes.
    painter.setPen(QPen(Alarm, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(3, 3), QPointF(13, 13));
    painter.drawLine(QPointF(13, 3), QPointF(3, 13));
}

/// A picture with an arrow pointing out of it.
void drawExport(QPainter &painter)
{
    drawPicture(painter, QRectF(0.5, 0.5, 10, 8));
    painter.setPen(Ink);
    painter.setBrush(QColor(250, 180, 60));
    QPolygonF arrow;
    // The arrow points right with its tip at (15,12), overlapping the picture's lower right
    // corner.
    arrow << QPointF(15, 12) << QPointF(10, 7.5) << QPointF(10, 10) << QPointF(4, 10) << QPointF(4, 14)
          << QPointF(10, 14) << QPointF(10, 16);
    painter.drawPolygon(arrow);
}

/// Three pictures stacked like the frames of a sequence, with the arrow of Export.
void drawExportAnimation(QPainter &painter)
{
    painter.setPen(Ink);
    painter.setBrush(QColor(200, 215, 235));
    // The two plain sheets are drawn back to front before the full picture, so each one covers the
    // previous.
    painter.drawRect(QRectF(4.5, 0.5, 10, 7));
    painter.drawRect(QRectF(2.5, 2, 10, 7));
    drawPicture(painter, QRectF(0.5, 3.5, 10, 7));
    painter.setPen(Ink);
    painter.setBrush(QColor(250, 180, 60));
    QPolygonF arrow;
    arrow << QPointF(15, 12.5) << QPointF(11, 9) << QPointF(11, 11) << QPointF(5, 11) << QPointF(5, 14)
          << QPointF(11, 14) << QPointF(11, 16);
    painter.drawPolygon(arrow);
}

/// A green triangle pointing right.
void drawPlay(QPainter &painter)
{
    painter.setPen(Leaf.darker(140));
    painter.setBrush(Leaf);
    QPolygonF triangle;
    triangle << QPointF(3, 2) << QPointF(14, 8) << QPointF(3, 14);
    painter.drawPolygon(triangle);
}

/// A red square.
void drawStop(QPainter &painter)
{
    painter.setPen(Alarm.darker(140));
    painter.setBrush(Alarm);
    painter.drawRect(QRectF(3, 3, 10, 10));
}

/// A yellow triangle with an exclamation mark.
void drawWarning(QPainter &painter)
{
    painter.setPen(QColor(120, 90, 0));
    painter.setBrush(QColor(250, 200, 40));
    QPolygonF triangle;
    triangle << QPointF(8, 1) << QPointF(15, 14.5) << QPointF(1, 14.5);
    painter.drawPolygon(triangle);
    // The exclamation mark is drawn with a thicker black pen over the filled triangle.
    painter.setPen(QPen(Qt::black, 1.8));
    painter.drawLine(QPointF(8, 5.5), QPointF(8, 10));
    painter.drawPoint(QPointF(8, 12.5));
}

/// Draws the picture of @p which on @p painter.
void drawIcon(QPainter &painter, KbmIcon which)
{
    // There is no default branch, so a value outside the listed ones leaves the pixmap fully
    // transparent.
    switch (which) {
    case KbmIcon::Save:
        drawDisk(painter);
        break;
    case KbmIcon::SaveAs:
        drawSaveAs(painter);
        break;
    case KbmIcon::Properties:
        drawProperties(painter);
        break;
    case KbmIcon::AddImage:
        drawAddImage(painter);
        break;
    case KbmIcon::AddMovie:
        drawAddMovie(painter);
        break;
    case KbmIcon::AddText:
        drawAddText(painter);
        break;
    case KbmIcon::AddSlideshow:
        drawAddSlideshow(painter);
        break;
    case KbmIcon::Remove:
        drawRemove(painter);
        break;
    case KbmIcon::Down:
        drawArrow(painter, false, QColor(90, 150, 220));
        break;
    case KbmIcon::Up:
        drawArrow(painter, true, QColor(90, 150, 220));
        break;
    case KbmIcon::Export:
        drawExport(painter);
        break;
    case KbmIcon::ExportAnimation:
        drawExportAnimation(painter);
        break;
    case KbmIcon::Play:
        drawPlay(painter);
        break;
    case KbmIcon::Stop:
        drawStop(painter);
        break;
    case KbmIcon::Frame:
        drawPicture(painter, QRectF(0.5, 3.5, 15, 9));
        break;
    case KbmIcon::Warning:
        drawWarning(painter);
        break;
    }
}

QPixmap draw(KbmIcon which)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap has undefined contents, so it is cleared to transparent before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    drawIcon(painter, which);
    return pixmap;
}

} // namespace

QIcon kbmIcon(KbmIcon which)
{
    return QIcon(draw(which));
}

} // namespace vistrel
