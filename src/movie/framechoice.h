#pragma once

#include <QList>

namespace vistrel {

/**
 * Which frames of a movie range are taken: every frame, every N-th frame, or
 * a number of frames spread evenly over the range, the first and the last
 * included. A spread over more frames than the range holds takes frames more
 * than once (the clip plays slower).
 *
 * It also proposes the interval at which the taken frames play at the clip's
 * own speed: the clip's frame time times the step between the frames taken.
 * Ranges are given by their first and last frame, in order.
 */
class FrameChoice {
public:
    /// How the frames are chosen.
    enum class Mode { EveryFrame, EveryNth, Spread };

    /// Every frame of the range.
    FrameChoice() = default;
    /// Frames first, first + @p step, first + 2 @p step ... up to the last (a step below 1 counts as 1).
    static FrameChoice everyNth(int step);
    /// @p count frames spread over the range, the first and the last included (below 1 counts as 1).
    static FrameChoice spread(int count);

    Mode mode() const { return chosenMode; }
    /// The step of EveryNth, the count of Spread; 1 for EveryFrame.
    int value() const { return chosenValue; }

    /// The indexes of the frames taken from @p first to @p last, in the order they are added.
    QList<int> frames(int first, int last) const;
    /// How many frames frames() gives, without listing them.
    qint64 count(int first, int last) const;
    /// The average distance between the frames taken (1 for a single frame).
    double averageStep(int first, int last) const;
    /**
     * The interval in milliseconds at which the frames taken play at the
     * clip's speed, for a clip of @p frameTime ms a frame: rounded, at least
     * the shortest interval a file allows, at most the largest it holds.
     */
    int interval(int frameTime, int first, int last) const;

private:
    Mode chosenMode = Mode::EveryFrame;
    int chosenValue = 1;
};

} // namespace vistrel
