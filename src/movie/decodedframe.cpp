/*
 * Holds a decoded frame either as a libav picture reference with its orientation or as a ready
 * image, and turns it into an image on request with the caller's converter.
 */
#include "movie/decodedframe.h"

#include "movie/frameconverter.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <utility>

namespace vistrel {

DecodedFrame::DecodedFrame(QImage image) : image(std::move(image)) {}

DecodedFrame::DecodedFrame(const AVFrame *source, const FrameOrientation &orientation)
    : orientation(orientation)
{
    if (!source)
        return;
    picture = av_frame_alloc();
    // If the reference fails, the new frame is freed, so picture stays null and the frame is null.
    if (picture && av_frame_ref(picture, source) < 0)
        av_frame_free(&picture);
}

DecodedFrame::~DecodedFrame()
{
    release();
}

DecodedFrame::DecodedFrame(DecodedFrame &&other) noexcept
    : picture(std::exchange(other.picture, nullptr)), orientation(other.orientation),
      image(std::move(other.image))
{
}

DecodedFrame &DecodedFrame::operator=(DecodedFrame &&other) noexcept
{
    if (this != &other) {
        release();
        picture = std::exchange(other.picture, nullptr);
        orientation = other.orientation;
        image = std::move(other.image);
    }
    return *this;
}

void DecodedFrame::release()
{
    av_frame_free(&picture);
}

bool DecodedFrame::toImage(FrameConverter &converter, QImage &result) const
{
    if (!picture)
        result = image;
    else if (!converter.convert(picture, orientation, result))
        result = QImage();
    return !result.isNull();
}

} // namespace vistrel
