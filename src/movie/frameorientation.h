#pragma once

#include <QImage>
#include <QSize>

#include <cstdint>

namespace vistrel {

/**
 * How a movie's pictures are turned for showing: a mirror image (left and
 * right swapped) or not, then a turn clockwise by a number of quarter turns.
 * The eight orientations are what a display matrix (the MP4/MOV track
 * matrix, Matroska's projection roll, an H.264 orientation message) can
 * say; a matrix that scales or shears as well is taken for the orientation
 * nearest to it.
 */
class FrameOrientation {
public:
    /// Upright: pictures are shown as stored.
    FrameOrientation() = default;
    /// Mirrored when @p mirrored, then turned clockwise by @p quarterTurns (any integer).
    FrameOrientation(int quarterTurns, bool mirrored);

    /**
     * The orientation of FFmpeg's display matrix @p matrix (nine 32-bit
     * values: 16.16 fixed point, the last column 2.30), which maps a stored
     * pixel (x, y) to the shown (x * m[0] + y * m[3], x * m[1] + y * m[4]).
     * Upright for a null or degenerate matrix.
     */
    static FrameOrientation fromDisplayMatrix(const int32_t *matrix);

    /// Clockwise quarter turns after the mirroring, 0 to 3.
    int quarterTurns() const { return turns; }
    /// True when left and right are swapped before the turn.
    bool isMirrored() const { return mirror; }
    /// True when pictures are shown as stored.
    bool isUpright() const { return turns == 0 && !mirror; }
    /// The size a picture of @p stored size is shown at.
    QSize shownSize(const QSize &stored) const;
    /// @p image as it is shown; @p image itself when upright.
    QImage apply(const QImage &image) const;

    bool operator==(const FrameOrientation &other) const = default;

private:
    int turns = 0;
    bool mirror = false;
};

} // namespace vistrel
