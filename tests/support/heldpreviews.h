// Preview decodes of a movie held on their thread until the test lets them go, and a wait
// that runs the events of the test's thread meanwhile.
#pragma once

#include "movie/movieframes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vistrel::test {

/// Runs the events of this thread until @p done is true or @p ms pass; true when done.
inline bool runEventsUntil(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

/**
 * Makes every preview decode of a movie wait, on the preview thread, until
 * release() lets one go: a decode as slow as the test needs. Records the
 * frames the preview decodes, in order. Lives as long as the hook it installs.
 */
class HeldPreviews {
public:
    /// Holds the preview decodes of @p movie.
    static std::shared_ptr<HeldPreviews> install(MovieFrames &movie)
    {
        auto held = std::make_shared<HeldPreviews>();
        movie.setBeforePreviewDecode([held](int index) {
            {
                const std::lock_guard lock(held->lock);
                held->started.push_back(index);
            }
            // Never held for good: a test that fails does not hang.
            held->gate.tryAcquire(1, 10000);
        });
        return held;
    }

    /// Lets @p count held decodes (or decodes still to come) go on.
    void release(int count = 1) { gate.release(count); }
    /// The frames whose preview decodes have started, in order.
    std::vector<int> decoded() const
    {
        const std::lock_guard guard(lock);
        return started;
    }
    /// Waits, running events, until @p count decodes have started.
    bool waitStarted(std::size_t count)
    {
        return runEventsUntil([this, count] { return decoded().size() >= count; });
    }

private:
    QSemaphore gate;
    mutable std::mutex lock;
    std::vector<int> started;
};

} // namespace vistrel::test
