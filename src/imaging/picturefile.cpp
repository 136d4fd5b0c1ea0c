#include "imaging/picturefile.h"

#include "format/raster.h"
#include "imaging/ffmpegpicture.h"
#include "imaging/heifreader.h"
#include "imaging/jpegreader.h"
#include "imaging/pngreader.h"
#include "imaging/webpexif.h"

#include <QFile>
#include <QImageReader>

#include <optional>

namespace vistrel {

namespace {

/// Bytes read to recognise a format by its content.
constexpr qint64 SignatureBytes = 64;

/**
 * The whole of @p file, read into memory, the position left at the start. Not
 * mapped: a file that shrinks while it is read (still being written, on a
 * network share) then reads short, as a damaged picture, instead of ending
 * the program.
 */
QByteArray wholeFile(QFile &file)
{
    const QByteArray bytes = file.readAll();
    file.seek(0);
    return bytes;
}

/// The first bytes of @p file, the position left at the start.
QByteArray signatureOf(QFile &file)
{
    return file.peek(SignatureBytes);
}

/// Qt's reader on @p file, the format chosen by the content.
QImage readWithQt(QFile &file)
{
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The header's size is checked before any pixel memory is taken, where the
    // format tells it; a top-down bitmap reports a negative height.
    const QSize size = reader.size();
    if (size.isValid()) {
        const qint64 width = qAbs(qint64(size.width())), height = qAbs(qint64(size.height()));
        if (width == 0 || height == 0 || width * height > MaxPicturePixels)
            return QImage();
    }
    // Qt's own default limit (128 MB) would refuse ordinary 40-megapixel
    // photos; the pixel bound is what keeps a picture holdable. Set once:
    // pictures may be read on several threads.
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(int(MaxPicturePixels * 8 / (1024 * 1024)) + 1);
        return true;
    }();
    Q_UNUSED(limitSet);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QImage();
    if (qint64(image.width()) * image.height() > MaxPicturePixels)
        return QImage();
    return image;
}

/// A picture no Qt reader took, through FFmpeg's image decoders (PCX, TGA, SGI, ...); a null image when none
/// takes it.
QImage readThroughFfmpeg(QFile &file)
{
    if (!file.seek(0) || !looksLikeFfmpegPicture(file.peek(FfmpegProbeBytes), file.fileName()))
        return QImage();
    return readWithFfmpeg(wholeFile(file), file.fileName(), MaxPicturePixels);
}

/// A JPEG picture through libjpeg; nothing when libjpeg does not take it here (Qt's reader then tries).
std::optional<DecodedPicture> readJpeg(const QByteArray &bytes, QSize placedSize,
                                       const DecodeProgress &progress)
{
    JpegReader reader(bytes);
    if (!reader.readHeader())
        return reader.otherColourSpace() ? std::nullopt : std::optional<DecodedPicture>(DecodedPicture());
    const QSize stored = reader.size();
    if (stored.isEmpty() || qint64(stored.width()) * stored.height() > MaxPicturePixels)
        return DecodedPicture();
    const int orientation = reader.orientation();
    const bool swaps = orientationSwapsSides(orientation);
    const QSize placedAsStored = swaps ? placedSize.transposed() : placedSize;
    const QImage image = reader.read(jpegReductionFor(stored, placedAsStored), progress);
    if (image.isNull())
        return DecodedPicture();
    return DecodedPicture{applyOrientation(image, orientation), swaps ? stored.transposed() : stored};
}

/// A PNG picture through libpng; nothing when its header is no PNG libpng reads (Qt's reader then tries).
std::optional<DecodedPicture> readPng(const QByteArray &bytes, const DecodeProgress &progress)
{
    PngReader reader(bytes);
    if (!reader.readHeader())
        return std::nullopt;
    const QSize size = reader.size();
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaxPicturePixels)
        return DecodedPicture();
    // Damaged rows, or a decode stopped, give no picture: never a second decode.
    QImage image = reader.read(progress);
    return DecodedPicture{image, image.isNull() ? QSize() : size};
}

/// @p image composed over black, with its own size as the full size.
DecodedPicture wholePicture(const QImage &image)
{
    const QImage picture = composedOverBlack(image);
    return DecodedPicture{picture, picture.size()};
}

} // namespace

int jpegReductionFor(QSize storedSize, QSize placedSize)
{
    if (storedSize.isEmpty() || placedSize.isEmpty())
        return 1;
    // The resampler still has at least two pixels per placed pixel to
    // filter: a picture reduced to the placed size itself differs from a full
    // decode by several of the display's levels on a photo.
    // A side that does not divide by d ends in a partial block, which the
    // reader accounts for (see JpegReader::read()): every size reduces.
    for (const int d : {8, 4, 2}) {
        if (storedSize.width() >= 2 * qint64(d) * placedSize.width() &&
            storedSize.height() >= 2 * qint64(d) * placedSize.height())
            return d;
    }
    return 1;
}

QImage composedOverBlack(const QImage &image)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return toFrameFormat(image);
    const QPixelFormat::AlphaPremultiplied premultiplied = image.pixelFormat().premultiplied();
    // Over black a colour keeps the part its alpha lets through: the premultiplied value.
    QImage composed = image.convertToFormat(premultiplied == QPixelFormat::Premultiplied
                                                ? QImage::Format_ARGB32_Premultiplied
                                                : QImage::Format_ARGB32);
    if (composed.isNull())
        return QImage();
    const bool multiply = composed.format() == QImage::Format_ARGB32;
    for (int y = 0; y < composed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(composed.scanLine(y));
        for (int x = 0; x < composed.width(); ++x) {
            const QRgb c = line[x];
            if (multiply) {
                // Rounded to the nearest level: c * a / 255.
                const int a = qAlpha(c);
                const auto part = [a](int channel) { return (channel * a + 127) / 255; };
                line[x] = qRgb(part(qRed(c)), part(qGreen(c)), part(qBlue(c)));
            } else {
                line[x] = c | 0xFF000000u;
            }
        }
    }
    composed.reinterpretAsFormat(QImage::Format_RGB32);
    return composed;
}

bool isPictureFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = signatureOf(file);
    if (JpegReader::looksLikeJpeg(head) || looksLikeHeif(head))
        return true;
    if (!QImageReader::imageFormat(&file).isEmpty())
        return true;
    return file.seek(0) && looksLikeFfmpegPicture(file.peek(FfmpegProbeBytes), fileName);
}

QSize pictureFileSize(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QSize();
    if (looksLikeHeif(signatureOf(file)))
        return heifSize(wholeFile(file));
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A top-down bitmap reports a negative height.
    return size == QSize() ? size : QSize(qAbs(size.width()), qAbs(size.height()));
}

DecodedPicture decodePictureFile(const QString &fileName, QSize placedSize, const DecodeProgress &progress)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return DecodedPicture();
    const QByteArray head = signatureOf(file);
    if (JpegReader::looksLikeJpeg(head)) {
        if (std::optional<DecodedPicture> jpeg = readJpeg(wholeFile(file), placedSize, progress))
            return *jpeg;
    } else if (PngReader::looksLikePng(head)) {
        if (std::optional<DecodedPicture> png = readPng(wholeFile(file), progress))
            return *png;
    } else if (looksLikeHeif(head)) {
        return wholePicture(readHeif(wholeFile(file), MaxPicturePixels));
    }
    const QImage image = readWithQt(file);
    if (image.isNull())
        return wholePicture(readThroughFfmpeg(file));
    // Qt's reader applies the orientation of the formats it knows it for, not WebP's.
    return wholePicture(applyOrientation(image, webpOrientation(file)));
}

QImage loadPictureFile(const QString &fileName, QSize placedSize, const DecodeProgress &progress)
{
    return decodePictureFile(fileName, placedSize, progress).picture;
}

bool decodeSuffices(QSize fullSize, QSize decodedSize, QSize placedSize)
{
    if (decodedSize == fullSize)
        return true;
    // The reduction the decode was made at: each side of the picture divided by it, rounded up.
    const auto reducedBy = [&](int d) {
        return decodedSize == QSize((fullSize.width() + d - 1) / d, (fullSize.height() + d - 1) / d);
    };
    int reduction = 8;
    for (const int d : {2, 4, 8}) {
        if (reducedBy(d)) {
            reduction = d;
            break;
        }
    }
    return jpegReductionFor(fullSize, placedSize) >= reduction;
}

} // namespace vistrel
