/*
 * Draws the images of the cropping preview. gridPicture makes the white grid with the guides and
 * the title; dimOutside, drawFrameInto and drawGuides change an image in place and work on whole
 * 32-bit pixels of its scan lines.
 */
#include "addpicture/previewpainting.h"

#include "format/raster.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>

namespace vistrel {

namespace {

const QColor GuideColor(0xC0, 0xC0, 0xC0);

} // namespace

QImage gridPicture(QSize size, const std::array<QLine, 4> &guides)
{
    const int gw = size.width();
    const int gh = size.height();
    if (gw <= 0 || gh <= 0)
        return QImage();
    // FrameFormat comes from format/raster.h; a null image means it could not be allocated.
    QImage grid(gw, gh, FrameFormat);
    if (grid.isNull())
        return QImage();
    grid.fill(Qt::white);
    QPainter painter(&grid);
    painter.setPen(QPen(GuideColor, 1, Qt::DashDotLine));
    for (const QLine &guide : guides)
        painter.drawLine(guide);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(14);
    painter.setFont(font);
    const QString title = QStringLiteral("Cropping");
    const QFontMetrics metrics(font, &grid);
    // The title is centred horizontally; its baseline at 10 plus the ascent puts the top of the
    // letters about 10 pixels below the top edge.
    painter.drawText(gw / 2 - metrics.horizontalAdvance(title) / 2, 10 + metrics.ascent(), title);
    // Ends painting before the image is returned by value.
    painter.end();
    return grid;
}

void dimOutside(QImage &image, QRect keep)
{
    // Clipping to the image keeps the column offsets below inside each scan line.
    keep = keep.intersected(image.rect());
    const auto dim = [](QRgb *from, QRgb *to) {
        for (QRgb *pixel = from; pixel < to; ++pixel)
            *pixel = 0xFF000000u | ((*pixel >> 1) & 0x7F7F7Fu);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // An empty keep rectangle, including one wholly outside the image, dims every row.
        if (keep.isEmpty() || y < keep.top() || y > keep.bottom()) {
            dim(line, line + image.width());
        } else {
            dim(line, line + keep.left());
            // With width 10 and keep columns 2 to 5, columns 0 and 1 and then 6 to 9 are dimmed.
            dim(line + keep.right() + 1, line + image.width());
        }
    }
}

void drawFrameInto(QImage &image, const QImage &frame, QPoint target)
{
    const QRect inside = QRect(target, frame.size()).intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        // Reads the frame row and column that land on the image: with target (-3, 5), image row 5
        // takes frame row 0 starting at frame column 3.
        const auto *in = reinterpret_cast<const QRgb *>(frame.constScanLine(y - target.y())) +
                         (inside.left() - target.x());
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y)) + inside.left();
        std::copy(in, in + inside.width(), out);
    }
}

void drawGuides(QImage &image, const std::array<QLine, 4> &guides, QPoint shift)
{
    QPainter painter(&image);
    // Inverting along a dash-dot pattern keeps the guides visible on any picture.
    painter.setPen(QPen(Qt::black, 1, Qt::DashDotLine));
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const QLine &guide : guides)
        painter.drawLine(guide.translated(shift));
}

} // namespace vistrel
