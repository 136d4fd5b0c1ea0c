#include "import/picturefile.h"

#include "kbm/raster.h"

#include <QFileInfo>
#include <QImageReader>

namespace vistrel {

PictureKind pictureKindOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("bmp") || suffix == QLatin1String("pcx"))
        return PictureKind::Bitmap;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return PictureKind::Jpeg;
    return PictureKind::Other;
}

QImage loadPictureFile(const QString &fileName)
{
    const PictureKind kind = pictureKindOf(fileName);
    if (kind == PictureKind::Other)
        return QImage();

    QImageReader reader(fileName,
                        kind == PictureKind::Bitmap ? QByteArrayLiteral("bmp") : QByteArrayLiteral("jpeg"));
    // The extension alone picks the reader: no guessing from the content, so
    // a PCX or PNG file under a .pcx or .bmp name fails as it should.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);

    // The header's size is checked before any pixel memory is taken. A
    // top-down bitmap reports a negative height.
    const QSize size = reader.size();
    const qint64 width = qAbs(qint64(size.width())), height = qAbs(qint64(size.height()));
    if (width == 0 || height == 0 || width * height > MaxPicturePixels)
        return QImage();

    // Qt's own default limit (128 MB) would refuse ordinary 40-megapixel
    // photos; the pixel bound above is what keeps a picture holdable.
    QImageReader::setAllocationLimit(int(MaxPicturePixels * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QImage();
    image = toFrameFormat(image);
    return image;
}

} // namespace vistrel
