#pragma once

#include "format/dither.h"
#include "imaging/pictureadjustment.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <utility>
#include <vector>

namespace vistrel {

/**
 * One frame captured from a source picture: the picture scaled with the
 * linear filter to a placement over the frame, the part inside the frame
 * cut out (black where the picture does not cover it), adjusted for the
 * display and its colours brought to 12 bits. The Add Picture dialog's Apply
 * and the command line's make capture every frame here.
 */
class FrameCapture {
public:
    /// Why no frame came out.
    enum class Error {
        None,
        /// The frame has no pixels, or the placement's size is one a picture may not be scaled to.
        PlacementTooLarge,
        /// A bitmap of the capture could not be allocated.
        OutOfMemory,
    };

    /**
     * Captures @p source placed at @p placement (x, y, w, h in frame
     * coordinates: the picture scaled to w x h, its upper left corner at
     * x, y of the frame, negative allowed) on a frame of @p frameSize.
     * A null @p source (a movie frame that could not be decoded) gives a
     * black frame. @p adjustment is applied before dithering, auto levels
     * measured on the part of the frame the picture covers. Dithering::None
     * leaves the colours as adjusted (saving rounds them to the same levels);
     * the other methods dither the frame.
     */
    static FrameCapture capture(const QImage &source, QRect placement, QSize frameSize, Dithering dithering,
                                const PictureAdjustment &adjustment = {});

    /**
     * Finishes @p frames, the frames of one movie range captured at
     * @p placement with Dithering::None and no adjustment: each adjusted with
     * @p adjustment, auto levels measured over the covered part of all of them
     * together so that the range does not flicker, then dithered. False when
     * a frame is not in the frame format or memory runs out.
     */
    static bool finishRange(std::vector<QImage> &frames, QRect placement, const PictureAdjustment &adjustment,
                            Dithering dithering);

    /// The frame (Format_RGB32 of the frame size); null when there is an error.
    const QImage &frame() const { return captured; }
    /// Why frame() is null; Error::None when there is a frame.
    Error error() const { return problem; }
    /// True when there is a frame.
    bool ok() const { return problem == Error::None; }

private:
    FrameCapture(QImage frame, Error error) : captured(std::move(frame)), problem(error) {}

    QImage captured;
    Error problem = Error::None;
};

} // namespace vistrel
