#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>

#include <memory>
#include <vector>

struct WebPDemuxer;

namespace vistrel {

/**
 * The images of an animated WebP file and the canvas they are composed on,
 * read with libwebp's demuxer and decoder.
 *
 * Each image covers a rectangle of the canvas and is either drawn over it or
 * replaces it; after it is shown it either stays or its rectangle is cleared
 * to transparent. Composing image i therefore needs the canvas of image i - 1,
 * except at a key image, which owes nothing to the images before it. Canvases
 * are Format_ARGB32_Premultiplied and start transparent.
 */
class WebpAnimation {
public:
    /// Reads the structure of the WebP file in @p bytes (no image is decoded); see isValid().
    explicit WebpAnimation(QByteArray bytes);
    ~WebpAnimation();
    WebpAnimation(const WebpAnimation &) = delete;
    WebpAnimation &operator=(const WebpAnimation &) = delete;

    /// True when the file is a WebP file whose structure libwebp accepts.
    bool isValid() const { return demuxer != nullptr; }
    /// True when the file says it is animated.
    bool isAnimated() const { return animated; }
    /// Number of images.
    int imageCount() const { return int(images.size()); }
    /// Size of the canvas.
    QSize canvasSize() const { return canvas; }
    /// How long image @p index is shown, in milliseconds (0 when the file gives no time).
    int duration(int index) const { return images[size_t(index)].duration; }
    /// True when image @p index is composed without the canvas before it.
    bool isKeyImage(int index) const { return images[size_t(index)].key; }

    /**
     * Composes image @p index onto @p canvas, which holds the canvas of image
     * @p index - 1 (ignored at a key image, which starts a new canvas). False,
     * the canvas undefined, when the image cannot be decoded.
     */
    bool compose(QImage &canvas, int index) const;

private:
    struct Image {
        QRect rect;
        int duration = 0;
        bool blend = false;        ///< drawn over the canvas, not replacing it
        bool disposeAfter = false; ///< rectangle cleared to transparent after it is shown
        bool key = false;
    };

    /// Image @p index alone, premultiplied; null when it cannot be decoded.
    QImage decode(int index) const;

    QByteArray data; ///< the file, which the demuxer reads in place
    WebPDemuxer *demuxer = nullptr;
    QSize canvas;
    bool animated = false;
    std::vector<Image> images;
};

} // namespace vistrel
