#pragma once

#include "movie/decodedframe.h"

#include <QImage>
#include <QSize>

namespace vistrel {

/**
 * The frames of one opened movie, by index. A source is opened by its
 * constructor, which throws an MovieError descendant carrying the full
 * message when the file cannot be read, and holds the file until it is
 * destroyed.
 */
class MovieSource {
public:
    virtual ~MovieSource() = default;

    /// Number of frames.
    virtual int frameCount() const = 0;
    /// Duration of one frame in whole milliseconds.
    virtual int frameTime() const = 0;
    /// Frame size the file declares.
    virtual QSize frameSize() const = 0;
    /// Frame @p index (0 <= index < frameCount()) as Format_RGB32; null when it cannot be decoded.
    virtual QImage frame(int index) = 0;
    /**
     * Frame @p index as it left the decoder, for converting on another
     * thread; null when it cannot be decoded. The frame itself, by default.
     */
    virtual DecodedFrame decodedFrame(int index) { return DecodedFrame(frame(index)); }
};

} // namespace vistrel
