/*
 * Paces playback with one owned timer that emits frameDue; start with an interval of 0 marks
 * playing but never starts the timer.
 */
#include "editor/playback.h"

#include <QTimer>

namespace vistrel {

Playback::Playback(QObject *parent) : QObject(parent), stepTimer(new QTimer(this))
{
    stepTimer->setObjectName(QStringLiteral("playbackTimer"));
    stepTimer->setInterval(100);
    connect(stepTimer, &QTimer::timeout, this, &Playback::frameDue);
}

void Playback::start(int interval)
{
    playing = true;
    if (interval > 0)
        stepTimer->start(interval);
}

void Playback::stop()
{
    playing = false;
    stepTimer->stop();
}

} // namespace vistrel
