/*
 * Puts one MovieReader behind readerLock and serves slider previews on a background thread.
 * requestPreview() and cancelPreviews() bump previewSerial under requestLock. servePreviews()
 * takes the newest pending index and decodes it with requestLock released. It posts the result to
 * this object's thread only if the serial is unchanged, and checks again when the queued call
 * runs. captureFrame() and decodedFrame() decode on the caller's thread and wait on readerLock for
 * any preview decode under way.
 */
#include "movie/movieframes.h"

#include "movie/moviereader.h"

#include <QMetaObject>

namespace vistrel {

MovieFrames::MovieFrames(std::unique_ptr<MovieReader> reader, QObject *parent)
    : QObject(parent), reader(std::move(reader))
{
    if (this->reader) {
        count = this->reader->frameCount();
        time = this->reader->frameTime();
        size = this->reader->frameSize();
        path = this->reader->fileName();
    }
    // Started only once the reader and its cached values are in place, since the thread uses the
    // reader from its first request on.
    previewThread = std::thread(&MovieFrames::servePreviews, this);
}

MovieFrames::~MovieFrames()
{
    {
        const std::lock_guard lock(requestLock);
        stopping = true;
        pendingPreview = -1;
        // Bumping the serial makes a decode under way drop its result instead of posting it.
        ++previewSerial;
    }
    requested.notify_all();
    // Waits for a decode under way to finish before the members, the reader among them, are
    // destroyed.
    previewThread.join();
    // A result posted before the thread ended goes with this object's pending events.
}

void MovieFrames::requestPreview(int index)
{
    {
        const std::lock_guard lock(requestLock);
        pendingPreview = index;
        ++previewSerial;
    }
    requested.notify_all();
}

void MovieFrames::cancelPreviews()
{
    // No notification: nothing is left for the thread to take up.
    const std::lock_guard lock(requestLock);
    pendingPreview = -1;
    ++previewSerial;
}

void MovieFrames::setBeforePreviewDecode(std::function<void(int index)> hook)
{
    const std::lock_guard lock(requestLock);
    beforePreviewDecode = std::move(hook);
}

QImage MovieFrames::captureFrame(int index)
{
    const std::lock_guard lock(readerLock);
    if (!reader) {
        captureErrors.clear();
        return QImage();
    }
    QImage frame = reader->frame(index);
    // Copied while readerLock is still held, so a preview decode cannot replace the reader's
    // errors first.
    captureErrors = reader->errors();
    return frame;
}

DecodedFrame MovieFrames::decodedFrame(int index, QList<MovieError> &errors)
{
    const std::lock_guard lock(readerLock);
    if (!reader) {
        errors.clear();
        return DecodedFrame();
    }
    DecodedFrame frame = reader->decodedFrame(index);
    errors = reader->errors();
    return frame;
}

void MovieFrames::servePreviews()
{
    std::unique_lock lock(requestLock);
    for (;;) {
        // The predicate also covers a request made before the thread began waiting, and spurious
        // wakeups.
        requested.wait(lock, [this] { return stopping || pendingPreview >= 0; });
        if (stopping)
            return;
        const int index = pendingPreview;
        const std::uint64_t serial = previewSerial;
        pendingPreview = -1;
        // Copied under the lock so that setBeforePreviewDecode() can replace the hook while this
        // copy runs.
        const std::function<void(int)> hook = beforePreviewDecode;
        lock.unlock();

        if (hook)
            hook(index);
        QImage frame;
        QList<MovieError> frameErrors;
        {
            const std::lock_guard decoding(readerLock);
            if (reader) {
                frame = reader->frame(index);
                frameErrors = reader->errors();
            }
        }

        lock.lock();
        // A superseded result is dropped; if a newer request is pending, the wait returns at once
        // for it.
        if (serial != previewSerial || stopping)
            continue;
        // Delivered on this object's thread, unless a request or a cancellation came since.
        QMetaObject::invokeMethod(
            this,
            [this, serial, index, frame, frameErrors] {
                {
                    // Checked again on delivery, because a cancellation may come after the result
                    // was posted.
                    const std::lock_guard current(requestLock);
                    if (serial != previewSerial)
                        return;
                }
                lastPreviewErrors = frameErrors;
                emit previewReady(index, frame);
            },
            Qt::QueuedConnection);
    }
}

} // namespace vistrel
