/*
 * Makes the frames of a looping show: the constructor converts each picture to the frame format
 * once, frame() maps an index to a picture and a step within its hold-plus-fade cycle, and
 * frames() collects every frame, giving up on the first that fails.
 */
#include "imaging/slideshow.h"

#include "format/raster.h"
#include "imaging/linearlight.h"

#include <algorithm>

namespace vistrel {

Slideshow::Slideshow(std::vector<QImage> pictures, int hold, int fade)
    : placed(std::move(pictures)), holdFrames(std::max(hold, 1)), fadeFrames(std::max(fade, 0))
{
    for (QImage &picture : placed)
        picture = toFrameFormat(picture);
}

int Slideshow::frameCount(int pictures, int hold, int fade)
{
    return pictures * (hold + fade);
}

int Slideshow::frameCount() const
{
    return frameCount(int(placed.size()), holdFrames, fadeFrames);
}

QImage Slideshow::frame(int index) const
{
    if (index < 0 || index >= frameCount())
        return QImage();
    const int cycle = holdFrames + fadeFrames;
    const size_t picture = size_t(index / cycle);
    const int step = index % cycle;
    if (step < holdFrames)
        return placed[picture];
    // Example: hold 6, fade 4 gives a cycle of 10; index 27 is picture 2 at step 7, so k = 2 and
    // the next picture mixes in at 2 / 5.
    const int k = step - holdFrames + 1;
    return mixInLinearLight(placed[picture], placed[(picture + 1) % placed.size()],
                            double(k) / (fadeFrames + 1));
}

std::vector<QImage> Slideshow::frames() const
{
    std::vector<QImage> all;
    all.reserve(size_t(frameCount()));
    for (int i = 0; i < frameCount(); ++i) {
        QImage made = frame(i);
        if (made.isNull())
            return {};
        all.push_back(std::move(made));
    }
    return all;
}

} // namespace vistrel
