#include "imaging/framecapture.h"

#include "format/raster.h"
#include "imaging/cropgeometry.h"

namespace vistrel {

FrameCapture FrameCapture::capture(const QImage &source, QRect placement, QSize frameSize,
                                   Dithering dithering)
{
    if (frameSize.isEmpty() || !CropGeometry::placementFits(placement.size()))
        return FrameCapture(QImage(), Error::PlacementTooLarge);
    // A source without pixels covers nothing of the frame.
    QImage frame = source.isNull() ? newFrameBitmap(frameSize.width(), frameSize.height())
                                   : CropGeometry::placeOnFrame(source, placement, frameSize);
    if (frame.isNull())
        return FrameCapture(QImage(), Error::OutOfMemory);
    // Dithered frames hold exactly the colours that are stored; without
    // dithering saving rounds them.
    if (dithering != Dithering::None && !applyDithering(frame, dithering))
        return FrameCapture(QImage(), Error::OutOfMemory);
    return FrameCapture(std::move(frame), Error::None);
}

} // namespace vistrel
