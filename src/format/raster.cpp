/*
 * Creates frame bitmaps black in FrameFormat, converts other images only when their format
 * differs, and saves pictures through QSaveFile, so the target file changes only once every byte
 * is written.
 */
#include "format/raster.h"

#include <QImageWriter>
#include <QSaveFile>

namespace vistrel {

QImage newFrameBitmap(int width, int height)
{
    QImage image(width, height, FrameFormat);
    // A null image is returned unfilled.
    if (!image.isNull())
        image.fill(Qt::black);
    return image;
}

QImage toFrameFormat(const QImage &image)
{
    if (image.format() == FrameFormat)
        return image;
    return image.convertToFormat(FrameFormat);
}

QString writePictureFile(const QImage &image, const QString &path, const QByteArray &format)
{
    if (image.isNull())
        return QStringLiteral("there is no picture to write");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    QImageWriter writer(&file, format);
    if (format == "jpg" || format == "jpeg") {
        writer.setQuality(90);
        writer.setProgressiveScanWrite(false);
    }
    if (!writer.write(image)) {
        // Drops the temporary file, so a failed write leaves no new file behind.
        file.cancelWriting();
        return writer.errorString();
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

} // namespace vistrel
