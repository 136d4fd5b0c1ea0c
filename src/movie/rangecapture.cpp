/*
 * Runs a two-thread pipeline over the chosen frame numbers. The decoding thread calls the decoder
 * for each frame and queues the result in toCapture, holding at most two frames there. The
 * capturing thread converts, places, adjusts and dithers each frame, then queues it in toTake for
 * takeFrame and adds its image to cuts. All queues and flags are shared under one mutex, and one
 * condition variable wakes every waiter. finishedFrames is called last: it joins both threads,
 * then hands over cuts, finishing auto levels over the whole range first.
 */
#include "movie/rangecapture.h"

#include "imaging/framecapture.h"
#include "movie/frameconverter.h"

#include <utility>

namespace vistrel {

namespace {

/// Decoded frames waiting for the capturing thread: enough to keep both threads busy, few enough
/// that the decoder's pictures they hold stay a few.
constexpr size_t DecodedAhead = 2;

} // namespace

RangeCapture::RangeCapture(Decoder decoder, const QList<int> &chosen, Settings settings)
    : decoder(std::move(decoder)), settings(std::move(settings)), total(chosen.size())
{
    // Holds one image per chosen frame at most, since repeats are added again and undecodable
    // frames are left out.
    cuts.reserve(size_t(total));
    // std::thread copies its arguments, so decodeFrames' reference binds to the thread's own copy
    // of the list, not to the caller's.
    decoding = std::thread(&RangeCapture::decodeFrames, this, chosen);
    capturing = std::thread(&RangeCapture::captureFrames, this);
}

// Without cancel first, both joins would wait for the whole range to be captured.
RangeCapture::~RangeCapture()
{
    cancel();
    if (decoding.joinable())
        decoding.join();
    if (capturing.joinable())
        capturing.join();
}

// The flag is set under the lock so a waiter cannot test its predicate, miss the change and then
// sleep.
void RangeCapture::cancel()
{
    {
        const std::lock_guard guard(lock);
        stopping = true;
    }
    changed.notify_all();
}

// Sets stopping as well so every waiting thread returns, and takeFrame then drops frames still
// queued.
void RangeCapture::fail()
{
    {
        const std::lock_guard guard(lock);
        failure = true;
        stopping = true;
    }
    changed.notify_all();
}

bool RangeCapture::failed() const
{
    const std::lock_guard guard(lock);
    return failure;
}

// With 3 chosen frames, this is true once the third is taken; after cancel it is true even while
// frames remain in toTake.
bool RangeCapture::atEnd() const
{
    const std::lock_guard guard(lock);
    return failure || stopping || taken == total;
}

std::optional<RangeCapture::Frame> RangeCapture::takeFrame(std::chrono::milliseconds wait)
{
    std::unique_lock guard(lock);
    changed.wait_for(guard, wait, [this] { return failure || stopping || !toTake.empty(); });
    // A cancel without failure still hands out the frames already captured.
    if (failure || toTake.empty())
        return std::nullopt;
    Frame frame = std::move(toTake.front());
    toTake.pop_front();
    ++taken;
    return frame;
}

// Blocks until both threads have run out or stopped.
std::vector<QImage> RangeCapture::finishedFrames()
{
    if (decoding.joinable())
        decoding.join();
    if (capturing.joinable())
        capturing.join();
    // A second call would find cuts already moved out, so it returns empty.
    if (failure || finished)
        return {};
    finished = true;
    // Auto levels spans the whole range: those frames are adjusted and dithered only now.
    if (settings.adjustment.autoLevels &&
        !FrameCapture::finishRange(cuts, settings.placement, settings.adjustment, settings.dithering)) {
        failure = true;
        return {};
    }
    return std::move(cuts);
}

void RangeCapture::decodeFrames(const QList<int> &chosen)
{
    try {
        int previous = -1;
        for (const int index : chosen) {
            {
                std::unique_lock guard(lock);
                // Bounds the decoded frames waiting, and so the decoder's pictures held, to
                // DecodedAhead.
                changed.wait(guard, [this] { return stopping || toCapture.size() < DecodedAhead; });
                if (stopping)
                    return;
            }
            Decoded decoded;
            decoded.index = index;
            // Only the frame just before counts: for 5,5,6,5 the second 5 is a repeat, but the
            // last 5 is decoded again.
            decoded.repeated = index == previous;
            if (!decoded.repeated)
                decoded.frame = decoder(index, decoded.errors);
            previous = index;
            {
                const std::lock_guard guard(lock);
                toCapture.push_back(std::move(decoded));
            }
            changed.notify_all();
        }
    } catch (...) {
        // Memory ran out; nothing may leave the thread.
        fail();
    }
}

void RangeCapture::captureFrames()
{
    try {
        FrameConverter converter;
        QImage picture;
        QImage lastCut;
        bool lastDecoded = false;
        // Runs exactly once per chosen frame, because the decoding thread queues one entry for
        // each.
        for (qsizetype n = 0; n < total; ++n) {
            Decoded decoded;
            {
                std::unique_lock guard(lock);
                changed.wait(guard, [this] { return stopping || !toCapture.empty(); });
                if (stopping)
                    return;
                decoded = std::move(toCapture.front());
                toCapture.pop_front();
            }
            // Frees a slot in toCapture, which wakes the decoding thread.
            changed.notify_all();

            Frame frame;
            frame.index = decoded.index;
            frame.repeated = decoded.repeated;
            frame.errors = std::move(decoded.errors);
            // A repeat keeps lastDecoded and lastCut from the frame before, so its cut is added
            // again: for 7,7 with 7 decoded, cuts gets that image twice, and neither time if 7
            // failed.
            if (!decoded.repeated) {
                const bool wasDecoded = !decoded.frame.isNull();
                lastDecoded = wasDecoded && decoded.frame.toImage(converter, picture);
                // The decoder's picture goes back as soon as it is converted.
                decoded.frame = DecodedFrame();
                if (wasDecoded && !lastDecoded)
                    frame.errors << MovieError(QStringLiteral("Could not get desired frame!"),
                                               settings.movie);
                lastCut = QImage();
                if (lastDecoded) {
                    // With auto levels each frame is only placed here; finishRange adjusts and
                    // dithers them all in finishedFrames.
                    const bool rangeLevels = settings.adjustment.autoLevels;
                    const FrameCapture capture =
                        FrameCapture::capture(picture, settings.placement, settings.frameSize,
                                              rangeLevels ? Dithering::None : settings.dithering,
                                              rangeLevels ? PictureAdjustment() : settings.adjustment);
                    // A placement that cannot be captured fails every following frame too, so the
                    // whole capture stops.
                    if (!capture.ok()) {
                        fail();
                        return;
                    }
                    lastCut = capture.frame();
                    if (settings.keepPictures)
                        frame.picture = picture;
                }
            }
            frame.decoded = lastDecoded;
            {
                const std::lock_guard guard(lock);
                // Appended under the lock while the capturing thread runs; finishedFrames reads
                // cuts only after joining.
                if (lastDecoded)
                    cuts.push_back(lastCut);
                // Only the newest frame out is shown: older ones waiting let their pictures go.
                if (!frame.picture.isNull())
                    for (Frame &waiting : toTake)
                        waiting.picture = QImage();
                toTake.push_back(std::move(frame));
            }
            changed.notify_all();
        }
    } catch (...) {
        fail();
    }
}

} // namespace vistrel
