#pragma once

#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QString>

namespace vistrel::bench {

/**
 * Writes a photo-like 4000 x 3000 JPEG (a sky gradient under 60 soft coloured
 * glows, quality 90) to @p path, the same every time; false when it cannot be written.
 */
inline bool writePhotoLikeJpeg(const QString &path)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 3000);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(1, QColor(200, 170, 120));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 60; ++i) {
        const QPointF centre(40.0 * ((i * 37) % 100), 30.0 * ((i * 61) % 100));
        const qreal radius = 80 + (i % 7) * 60;
        QRadialGradient glow(centre, radius);
        glow.setColorAt(0, QColor::fromHsv((i * 47) % 360, 200, 250));
        glow.setColorAt(1, Qt::transparent);
        painter.setBrush(glow);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(centre, radius, radius);
    }
    painter.end();
    QImageWriter writer(path, "jpeg");
    writer.setQuality(90);
    return writer.write(image);
}

} // namespace vistrel::bench
