#include "movie/webpanimation.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

namespace vistrel {

namespace {

/// @p x * @p a / 255, rounded to the nearest level.
inline quint32 scaled(quint32 x, quint32 a)
{
    return (x * a + 127) / 255;
}

/// Premultiplies the colours of @p image (Format_ARGB32) by their alpha in place, rounded to the nearest
/// level.
void premultiply(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const quint32 a = qAlpha(c);
            if (a != 255)
                line[x] = qRgba(int(scaled(qRed(c), a)), int(scaled(qGreen(c), a)), int(scaled(qBlue(c), a)),
                                int(a));
        }
    }
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
}

/// Draws the premultiplied @p layer over @p canvas at @p at.
void drawOver(QImage &canvas, const QImage &layer, QPoint at)
{
    for (int y = 0; y < layer.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        auto *target = reinterpret_cast<QRgb *>(canvas.scanLine(at.y() + y)) + at.x();
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb s = source[x];
            const quint32 rest = 255 - qAlpha(s);
            if (rest == 0) {
                target[x] = s;
            } else if (rest != 255) {
                const QRgb d = target[x];
                target[x] =
                    qRgba(qRed(s) + int(scaled(qRed(d), rest)), qGreen(s) + int(scaled(qGreen(d), rest)),
                          qBlue(s) + int(scaled(qBlue(d), rest)), qAlpha(s) + int(scaled(qAlpha(d), rest)));
            }
        }
    }
}

/// Copies @p layer onto @p canvas at @p at, replacing what was there.
void drawReplacing(QImage &canvas, const QImage &layer, QPoint at)
{
    const size_t bytes = size_t(layer.width()) * sizeof(QRgb);
    for (int y = 0; y < layer.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(canvas.scanLine(at.y() + y)) + at.x(), layer.constScanLine(y),
                    bytes);
}

/// Clears @p rect of @p canvas to transparent.
void clear(QImage &canvas, const QRect &rect)
{
    const size_t bytes = size_t(rect.width()) * sizeof(QRgb);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memset(reinterpret_cast<QRgb *>(canvas.scanLine(y)) + rect.left(), 0, bytes);
}

} // namespace

WebpAnimation::WebpAnimation(QByteArray bytes) : data(std::move(bytes))
{
    const WebPData file{reinterpret_cast<const uint8_t *>(data.constData()), size_t(data.size())};
    demuxer = WebPDemux(&file);
    if (!demuxer)
        return;
    canvas = QSize(int(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_WIDTH)),
                   int(WebPDemuxGetI(demuxer, WEBP_FF_CANVAS_HEIGHT)));
    animated = (WebPDemuxGetI(demuxer, WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
    const QRect whole = QRect(QPoint(0, 0), canvas);
    WebPIterator iterator;
    if (!WebPDemuxGetFrame(demuxer, 1, &iterator))
        return;
    do {
        Image image;
        image.rect = QRect(iterator.x_offset, iterator.y_offset, iterator.width, iterator.height) & whole;
        image.duration = iterator.duration;
        image.blend = iterator.has_alpha && iterator.blend_method == WEBP_MUX_BLEND;
        image.disposeAfter = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
        // As libwebp's own animation decoder judges it: an image that covers
        // the canvas and replaces it, or one that follows an image cleared
        // away after a canvas that held nothing else.
        if (images.empty()) {
            image.key = true;
        } else if (!image.blend && image.rect == whole) {
            image.key = true;
        } else {
            const Image &previous = images.back();
            image.key = previous.disposeAfter && (previous.rect == whole || previous.key);
        }
        images.push_back(image);
    } while (WebPDemuxNextFrame(&iterator));
    WebPDemuxReleaseIterator(&iterator);
}

WebpAnimation::~WebpAnimation()
{
    WebPDemuxDelete(demuxer);
}

QImage WebpAnimation::decode(int index) const
{
    WebPIterator iterator;
    if (!WebPDemuxGetFrame(demuxer, index + 1, &iterator))
        return QImage();
    QImage layer(iterator.width, iterator.height, QImage::Format_ARGB32);
    WebPDecoderConfig config;
    bool ok = !layer.isNull() && WebPInitDecoderConfig(&config);
    if (ok) {
        // Qt's ARGB32 is B, G, R, A in memory on a little-endian machine.
        config.output.colorspace = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? MODE_BGRA : MODE_ARGB;
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = layer.bits();
        config.output.u.RGBA.stride = int(layer.bytesPerLine());
        config.output.u.RGBA.size = size_t(layer.sizeInBytes());
        ok = WebPDecode(iterator.fragment.bytes, iterator.fragment.size, &config) == VP8_STATUS_OK &&
             config.output.width == layer.width() && config.output.height == layer.height();
        WebPFreeDecBuffer(&config.output);
    }
    const bool alpha = iterator.has_alpha;
    WebPDemuxReleaseIterator(&iterator);
    if (!ok)
        return QImage();
    if (alpha)
        premultiply(layer);
    else
        layer.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return layer;
}

bool WebpAnimation::compose(QImage &canvasImage, int index) const
{
    if (index < 0 || index >= imageCount())
        return false;
    const Image &image = images[size_t(index)];
    const bool fits =
        canvasImage.size() == canvas && canvasImage.format() == QImage::Format_ARGB32_Premultiplied;
    if (image.key) {
        if (!fits)
            canvasImage = QImage(canvas, QImage::Format_ARGB32_Premultiplied);
        if (canvasImage.isNull())
            return false;
        if (image.blend || image.rect != QRect(QPoint(0, 0), canvas))
            canvasImage.fill(0);
    } else if (!fits) {
        return false; // no canvas to compose on
    } else if (images[size_t(index - 1)].disposeAfter) {
        clear(canvasImage, images[size_t(index - 1)].rect);
    }
    QImage layer = decode(index);
    if (layer.isNull())
        return false;
    // The demuxer keeps every image inside the canvas; a damaged one is cut to it.
    if (layer.size() != image.rect.size())
        layer = layer.copy(0, 0, image.rect.width(), image.rect.height());
    if (image.blend)
        drawOver(canvasImage, layer, image.rect.topLeft());
    else
        drawReplacing(canvasImage, layer, image.rect.topLeft());
    return true;
}

} // namespace vistrel
