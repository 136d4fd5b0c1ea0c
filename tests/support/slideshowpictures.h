#pragma once

// Three small pictures of different shapes for slideshows, written as PNG and BMP.

#include "support/testimages.h"

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QStringList>

namespace vistrel::test {

/**
 * Writes three pictures into @p folder: a wide gradient (PNG), a square of
 * random colours (BMP) and a tall two-tone picture (PNG); none of them of the
 * frame's shape, so each is placed. Their paths in that order; empty when
 * one could not be written.
 */
inline QStringList writeSlideshowPictures(const QString &folder)
{
    QImage wide(96, 20, QImage::Format_RGB32);
    for (int y = 0; y < wide.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(wide.scanLine(y));
        for (int x = 0; x < wide.width(); ++x)
            line[x] = qRgb(x * 255 / 95, y * 12, 255 - x * 2);
    }
    QImage tall(24, 40, QImage::Format_RGB32);
    tall.fill(qRgb(240, 200, 20));
    for (int y = 20; y < tall.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(tall.scanLine(y));
        for (int x = 0; x < tall.width(); ++x)
            line[x] = qRgb(10, 30, 160);
    }
    const QDir dir(folder);
    const struct {
        const char *name;
        QImage image;
    } pictures[] = {{"wide.png", wide}, {"square.bmp", randomImage(30, 30, 7)}, {"tall.png", tall}};
    QStringList paths;
    for (const auto &picture : pictures) {
        const QString path = dir.filePath(QString::fromLatin1(picture.name));
        if (!QImageWriter(path).write(picture.image))
            return {};
        paths << path;
    }
    return paths;
}

} // namespace vistrel::test
