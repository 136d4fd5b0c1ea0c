#pragma once

#include "movie/frameorientation.h"

#include <QImage>

struct AVFrame;

namespace vistrel {

class FrameConverter;

/**
 * One movie frame as it left the decoder, before it is made an image: a
 * reference to the decoder's picture and how it is turned, or, for a movie
 * whose decoder gives images already (animated WebP), that image. Taken on
 * the decoding thread and made an image on another, by a FrameConverter of
 * that thread, so that decoding the next frame overlaps converting this one.
 * Null when the frame could not be decoded. Movable, not copyable.
 */
class DecodedFrame {
public:
    /// A null frame.
    DecodedFrame() = default;
    /// A frame that is @p image already (null @p image: a null frame).
    explicit DecodedFrame(QImage image);
    /// A new reference to @p picture, turned by @p orientation; null when it cannot be referenced.
    DecodedFrame(const AVFrame *picture, const FrameOrientation &orientation);
    ~DecodedFrame();
    DecodedFrame(DecodedFrame &&other) noexcept;
    DecodedFrame &operator=(DecodedFrame &&other) noexcept;
    DecodedFrame(const DecodedFrame &) = delete;
    DecodedFrame &operator=(const DecodedFrame &) = delete;

    /// True when there is no frame.
    bool isNull() const { return !picture && image.isNull(); }

    /**
     * Makes the frame an upright Format_RGB32 image at the movie's shown size
     * in @p image, converted by @p converter (used only by the thread
     * calling), reusing the pixels of @p image when nobody else holds them;
     * false, with @p image null, when it cannot be converted or there is no
     * frame.
     */
    bool toImage(FrameConverter &converter, QImage &image) const;

private:
    void release();

    AVFrame *picture = nullptr;
    FrameOrientation orientation;
    QImage image;
};

} // namespace vistrel
