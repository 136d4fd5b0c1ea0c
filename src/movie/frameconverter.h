#pragma once

#include "movie/frameorientation.h"
#include "movie/tonemapper.h"

#include <QImage>

struct AVFrame;
struct SwsContext;

namespace vistrel {

/**
 * Turns decoded movie frames of any pixel format into Format_RGB32 images as
 * a player shows them: with any transparency composed over black,
 * high-dynamic-range pictures tone-mapped to ordinary colours (ToneMapper),
 * and turned as the display matrix of the frame, or of the last frame that
 * carried one, says, else as the stream's orientation (setOrientation(),
 * orientationOf()). Keeps one scaler context for as long as the frames keep
 * their size and format.
 */
class FrameConverter {
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter &) = delete;
    FrameConverter &operator=(const FrameConverter &) = delete;

    /// Largest width or height accepted.
    static constexpr int MaxSide = 16384;
    /// Largest number of pixels accepted (about 8192 x 8192).
    static constexpr qint64 MaxPixels = qint64(8192) * 8192;

    /**
     * Converts @p frame into @p image turned by @p orientation (what
     * orientationOf() said of it); false when it cannot be converted. The
     * pixels of @p image are reused when nobody else holds them and the size
     * fits, else @p image becomes a new image. The frames of one stream may be
     * converted on another thread than the decoding one, by a converter of
     * that thread, once orientationOf() has seen them in order where they
     * were decoded.
     */
    bool convert(const AVFrame *frame, const FrameOrientation &orientation, QImage &image);

    /**
     * How @p frame is turned: by its own display matrix, else by that of the
     * last frame that carried one (as an orientation message holds for the
     * frames after it), else by the stream's orientation. Notes the matrix of
     * @p frame for the frames after it.
     */
    FrameOrientation orientationOf(const AVFrame *frame);

    /// Sets how frames without a display matrix of their own are turned (the stream's orientation).
    void setOrientation(const FrameOrientation &orientation) { streamOrientation = orientation; }
    /// How frames without a display matrix of their own are turned.
    FrameOrientation orientation() const { return streamOrientation; }

private:
    bool prepare(const AVFrame *frame);
    bool convertStored(const AVFrame *frame, QImage &image);

    SwsContext *context = nullptr;
    int width = 0;
    int height = 0;
    int format = -1;
    int colorSpace = -1;
    int colorRange = -1;
    bool hasAlpha = false; ///< the source carries alpha or a colour table
    FrameOrientation streamOrientation;
    FrameOrientation messageOrientation; ///< from the last frame that carried a display matrix
    bool hasMessageOrientation = false;
    ToneMapper toneMapper;
    QImage stored; ///< a turned frame before its turn
};

} // namespace vistrel
