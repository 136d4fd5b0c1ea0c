#include "imaging/framecapture.h"

#include "format/raster.h"
#include "imaging/cropgeometry.h"

namespace vistrel {

FrameCapture FrameCapture::capture(const QImage &source, QRect placement, QSize frameSize,
                                   Dithering dithering, const PictureAdjustment &adjustment)
{
    if (frameSize.isEmpty() || !CropGeometry::placementFits(placement.size()))
        return FrameCapture(QImage(), Error::PlacementTooLarge);
    // A source without pixels covers nothing of the frame.
    QImage frame = source.isNull() ? newFrameBitmap(frameSize.width(), frameSize.height())
                                   : CropGeometry::placeOnFrame(source, placement, frameSize);
    if (frame.isNull())
        return FrameCapture(QImage(), Error::OutOfMemory);
    std::vector<QImage> frames;
    frames.push_back(std::move(frame));
    if (!finishRange(frames, placement, adjustment, dithering))
        return FrameCapture(QImage(), Error::OutOfMemory);
    return FrameCapture(std::move(frames.front()), Error::None);
}

bool FrameCapture::finishRange(std::vector<QImage> &frames, QRect placement,
                               const PictureAdjustment &adjustment, Dithering dithering)
{
    // The black around a picture placed smaller than the frame is no part of its levels.
    LumaHistogram histogram;
    if (adjustment.autoLevels)
        for (const QImage &frame : frames)
            histogram.add(frame, placement);
    const LevelRange levels = histogram.levels();
    for (QImage &frame : frames) {
        if (!adjustFrame(frame, adjustment, levels))
            return false;
        // Dithered frames hold exactly the colours that are stored; without
        // dithering saving rounds them.
        if (dithering != Dithering::None && !applyDithering(frame, dithering))
            return false;
    }
    return true;
}

} // namespace vistrel
