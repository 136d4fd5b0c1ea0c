/*
 * Computes which frame indexes a choice takes from a range and the play interval they imply.
 * count() drives both frames() and averageStep().
 */
#include "movie/framechoice.h"

#include "core/limits.h"

#include <algorithm>
#include <cmath>

namespace vistrel {

FrameChoice FrameChoice::everyNth(int step)
{
    FrameChoice choice;
    choice.chosenMode = Mode::EveryNth;
    choice.chosenValue = std::max(step, 1);
    return choice;
}

FrameChoice FrameChoice::spread(int count)
{
    FrameChoice choice;
    choice.chosenMode = Mode::Spread;
    choice.chosenValue = std::max(count, 1);
    return choice;
}

qint64 FrameChoice::count(int first, int last) const
{
    const qint64 length = qint64(last) - first;
    switch (chosenMode) {
    case Mode::EveryFrame:
        return length + 1;
    case Mode::EveryNth:
        // For example, 0 to 10 with step 3 gives 10 / 3 + 1 = 4 frames (0, 3, 6, 9).
        return length / chosenValue + 1;
    case Mode::Spread:
        return chosenValue;
    }
    return 0;
}

QList<int> FrameChoice::frames(int first, int last) const
{
    QList<int> chosen;
    const qint64 total = count(first, last);
    chosen.reserve(total);
    const qint64 length = qint64(last) - first;
    for (qint64 k = 0; k < total; ++k) {
        if (chosenMode != Mode::Spread) {
            chosen << int(first + k * chosenValue);
        } else if (total == 1) {
            chosen << first;
        } else {
            // round(first + k * length / (total - 1)) in integers: halves round up, the last is last.
            const qint64 steps = total - 1;
            // For example, 4 frames over 0 to 10 give (20 + 3) / 6 = 3, then 7 and 10. Over 0 to
            // 2, 5 frames give 0, 1, 1, 2, 2.
            chosen << int(first + (2 * k * length + steps) / (2 * steps));
        }
    }
    return chosen;
}

double FrameChoice::averageStep(int first, int last) const
{
    const qint64 taken = count(first, last);
    if (taken <= 1)
        return 1.0;
    if (chosenMode == Mode::Spread)
        return double(qint64(last) - first) / double(taken - 1);
    // EveryFrame holds 1 here, so it steps by one frame.
    return chosenValue;
}

int FrameChoice::interval(int frameTime, int first, int last) const
{
    // For example, 40 ms frames at step 3 give 120 ms. A spread of 4 over 0 to 10 gives round(40 x
    // 10 / 3) = 133.
    const double milliseconds = std::round(frameTime * averageStep(first, last));
    return int(std::clamp(milliseconds, double(Limits::MinInterval), 65535.0));
}

} // namespace vistrel
