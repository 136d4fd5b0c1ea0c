/*
 * Draws one image scaled by nearest neighbour into a scrollable white viewport, computing only the
 * pixels a paint asks for. setImage and clear replace the stored frame and repaint. setZoomedSize
 * changes the drawn size and recomputes the scroll ranges. frameRect places the frame at Origin
 * shifted by the scroll values, and render maps each viewport pixel of an area back to a source
 * pixel through sourceIndexes. Resizing also recomputes the scroll ranges, and scrolling only
 * repaints, because frameRect reads the scroll bars directly.
 */
#include "editor/frameview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <vector>

namespace vistrel {

namespace {

/// For each drawn position from @p first, @p count of them, the source index under its centre.
std::vector<int> sourceIndexes(int first, int count, int zoomedLength, int sourceLength)
{
    // A count of zero or less gives an empty vector, so the loop below does nothing.
    std::vector<int> indexes(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        // Products are taken in 64 bits so that a large zoomed size times the source length cannot
        // overflow int. Example: zoomedLength 6, sourceLength 3, first 0: centre2 is 1,3,5,7,9,11,
        // giving indexes 0,0,1,1,2,2.
        const qint64 centre2 = 2 * qint64(first + i) + 1; // twice the centre of the drawn pixel
        const qint64 index = centre2 * sourceLength / (2 * qint64(zoomedLength));
        // The clamp keeps the last drawn pixel inside the source row or column.
        indexes[size_t(i)] = int(std::min<qint64>(index, sourceLength - 1));
    }
    return indexes;
}

} // namespace

FrameView::FrameView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // Only a picture: the keyboard stays with the window's controls.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
}

void FrameView::setImage(const QImage &image)
{
    // render reads scanlines as QRgb, so only 32-bit formats are kept as they are and every other
    // format is converted once here.
    if (image.isNull() || image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        frame = image;
    else
        frame = image.convertToFormat(QImage::Format_RGB32);
    viewport()->update();
}

void FrameView::clear()
{
    frame = QImage();
    viewport()->update();
}

void FrameView::setZoomedSize(const QSize &size)
{
    const QSize bounded(std::max(0, size.width()), std::max(0, size.height()));
    // An unchanged size skips the scroll bar update and the repaint.
    if (bounded == zoomed)
        return;
    zoomed = bounded;
    updateScrollBars();
    viewport()->update();
}

QRect FrameView::frameRect() const
{
    // Example: with Origin (8,11) and a horizontal scroll of 20, the frame's left edge lies at
    // -12.
    return QRect(Origin - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()), zoomed);
}

QImage FrameView::render(const QRect &area) const
{
    QImage part(area.size(), QImage::Format_RGB32);
    // An empty area gives a null image, which is returned as is.
    if (part.isNull())
        return part;
    part.fill(Qt::white);
    const QRect target = frameRect();
    const QRect visible = area.intersected(target);
    if (frame.isNull() || visible.isEmpty())
        return part;
    const std::vector<int> columns =
        sourceIndexes(visible.left() - target.left(), visible.width(), target.width(), frame.width());
    const std::vector<int> rows =
        sourceIndexes(visible.top() - target.top(), visible.height(), target.height(), frame.height());
    const int left = visible.left() - area.left();
    for (int y = 0; y < visible.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(frame.constScanLine(rows[size_t(y)]));
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(visible.top() - area.top() + y)) + left;
        for (int x = 0; x < visible.width(); ++x)
            line[x] = 0xff000000u | source[columns[size_t(x)]];
    }
    return part;
}

void FrameView::paintEvent(QPaintEvent *event)
{
    // Only the part covered by the frame is rendered; the auto-filled white background covers the
    // rest.
    const QRect area = event->rect().intersected(frameRect());
    if (area.isEmpty() || frame.isNull())
        return;
    QPainter painter(viewport());
    painter.drawImage(area.topLeft(), render(area));
}

void FrameView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The deltas are not needed because frameRect recomputes the position from the scroll bars on
// every paint.
void FrameView::scrollContentsBy(int, int)
{
    viewport()->update();
}

void FrameView::updateScrollBars()
{
    // The content includes the Origin margin. Example: zoomed 256x64 in a 200x100 pane gives
    // 264x75, so the horizontal range is 0..64 and the vertical range is 0.
    const QSize content(Origin.x() + zoomed.width(), Origin.y() + zoomed.height());
    const QSize pane = viewport()->size();
    horizontalScrollBar()->setPageStep(pane.width());
    horizontalScrollBar()->setSingleStep(16);
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - pane.width()));
    verticalScrollBar()->setPageStep(pane.height());
    verticalScrollBar()->setSingleStep(16);
    verticalScrollBar()->setRange(0, std::max(0, content.height() - pane.height()));
}

} // namespace vistrel
