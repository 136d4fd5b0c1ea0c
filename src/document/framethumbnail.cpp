/*
 * Draws a frame scaled into a fixed box, transparent around it.
 */
#include "document/framethumbnail.h"

#include <QPainter>

namespace vistrel {

QImage frameThumbnail(const QImage &frame, QSize box)
{
    QImage thumbnail(box, QImage::Format_ARGB32_Premultiplied);
    // An empty or unallocatable box gives a null image, not a transparent one.
    if (thumbnail.isNull())
        return {};
    thumbnail.fill(Qt::transparent);
    if (frame.isNull() || box.isEmpty())
        return thumbnail;
    // A 128x64 frame in a 64x16 box scales to 32x16 and is drawn at x 16; expandedTo keeps a very
    // thin frame at least one pixel.
    const QSize size = frame.size().scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QImage scaled = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&thumbnail);
    painter.drawImage(QPoint((box.width() - size.width()) / 2, (box.height() - size.height()) / 2), scaled);
    return thumbnail;
}

} // namespace vistrel
