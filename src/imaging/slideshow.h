#pragma once

#include <QImage>

#include <vector>

namespace vistrel {

/**
 * A show of placed pictures that loops: each picture is held for hold()
 * frames, then fades over fade() frames into the next, the last into the
 * first. Fade frame k (1..fade) mixes the next picture in with weight
 * k / (fade + 1), in linear light. The frames are not dithered; the caller
 * dithers them as it saves them.
 */
class Slideshow {
public:
    /// Frames each picture is held unless the user says otherwise.
    static constexpr int DefaultHold = 6;
    /// Frames each fade takes unless the user says otherwise.
    static constexpr int DefaultFade = 4;

    /**
     * The show of @p pictures (frame-format images of one size, as placed on
     * the frame), each held @p hold frames (at least 1) and fading over
     * @p fade frames (at least 0).
     */
    Slideshow(std::vector<QImage> pictures, int hold, int fade);

    /// P · (hold + fade) for P pictures.
    static int frameCount(int pictures, int hold, int fade);
    /// The number of frames of the show.
    int frameCount() const;
    /// Frame @p index of the show (0-based); null when out of range or memory runs out.
    QImage frame(int index) const;
    /// Every frame of the show in order; empty when one cannot be made.
    std::vector<QImage> frames() const;

    int hold() const { return holdFrames; }
    int fade() const { return fadeFrames; }

private:
    std::vector<QImage> placed;
    int holdFrames;
    int fadeFrames;
};

} // namespace vistrel
