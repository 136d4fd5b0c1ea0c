#pragma once

#include <QImage>

struct AVFrame;
struct SwsContext;

namespace vistrel {

/**
 * Turns decoded movie frames of any pixel format into upright Format_RGB32
 * images of the frame's own size, with any transparency composed over black. Keeps one scaler context for as
 * long as the frames keep their size and format.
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
     * Converts @p frame into @p image; false when it cannot be converted.
     * The pixels of @p image are reused when nobody else holds them and the
     * size fits, else @p image becomes a new image.
     */
    bool convert(const AVFrame *frame, QImage &image);

private:
    bool prepare(const AVFrame *frame);

    SwsContext *context = nullptr;
    int width = 0;
    int height = 0;
    int format = -1;
    int colorSpace = -1;
    int colorRange = -1;
    bool hasAlpha = false; ///< the source carries alpha or a colour table
};

} // namespace vistrel
