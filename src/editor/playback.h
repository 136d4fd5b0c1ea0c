#pragma once

#include <QObject>

class QTimer;

namespace vistrel {

/**
 * Playback of a frame sequence: while playing, frameDue() is emitted once per
 * interval; the owner shows the next frame.
 *
 * An interval of 0 plays without steps: the first frame stays.
 */
class Playback : public QObject {
    Q_OBJECT
public:
    explicit Playback(QObject *parent = nullptr);

    /// True between start() and stop().
    bool isPlaying() const { return playing; }
    /// The timer that paces the steps (active while stepping).
    QTimer *timer() const { return stepTimer; }

    /// Starts playing, with a step every @p interval milliseconds when it is above 0.
    void start(int interval);
    /// Stops playing and stepping.
    void stop();

signals:
    /// The next frame is due.
    void frameDue();

private:
    QTimer *stepTimer = nullptr;
    bool playing = false;
};

} // namespace vistrel
