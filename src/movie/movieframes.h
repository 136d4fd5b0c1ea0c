#pragma once

#include "movie/decodedframe.h"
#include "movie/movieerror.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vistrel {

class MovieReader;

/**
 * The one way to the frames of a movie while frames are added from it: it
 * owns the open reader, and both the preview (the frame the slider asks for)
 * and the capture of a range decode through it. Whoever adds frames from a
 * movie owns one of these for as long as the addition runs; the dialogs it
 * shows get a reference.
 *
 * The preview decodes on a thread of its own, so that a slow frame (the end
 * of a long stretch between keyframes) never stops the window: requestPreview()
 * returns at once and previewReady() follows on the thread that owns this
 * object. A request replaces any preview request not yet started, so a burst
 * of slider moves decodes the frame being decoded and then the newest one
 * only. A capture decodes on the thread that asks (the capture's decoding
 * thread, RangeCapture) and waits for a preview decode under way;
 * cancelPreviews() first drops what is waiting and the result of what is
 * under way.
 *
 * A reader keeps a decoding position and must never serve two requests at
 * once: every use of it, from either thread, holds one lock. The movie's
 * count, size and name are read once, at construction.
 */
class MovieFrames : public QObject {
    Q_OBJECT
public:
    /// Takes over @p reader, which has been opened successfully.
    explicit MovieFrames(std::unique_ptr<MovieReader> reader, QObject *parent = nullptr);
    /// Stops the preview thread after the decode under way; no previewReady() follows.
    ~MovieFrames() override;
    MovieFrames(const MovieFrames &) = delete;
    MovieFrames &operator=(const MovieFrames &) = delete;

    /// Number of frames of the movie.
    int frameCount() const { return count; }
    /// Frame size the movie declares.
    QSize frameSize() const { return size; }
    /// The movie's path.
    QString fileName() const { return path; }
    /// Duration of one frame in whole milliseconds.
    int frameTime() const { return time; }

    /// Asks for frame @p index for the preview, in place of any preview request not yet started.
    void requestPreview(int index);
    /// Drops the preview request not yet started and the result of the one under way.
    void cancelPreviews();
    /// The errors met by the decode of the frame previewReady() brought last, in the order met.
    QList<MovieError> previewErrors() const { return lastPreviewErrors; }

    /// Frame @p index for a capture; null when it cannot be decoded (errors() says why).
    QImage captureFrame(int index);
    /// What the last captureFrame() met, in the order met; empty when it went well.
    QList<MovieError> errors() const { return captureErrors; }
    /**
     * Frame @p index for a capture as it left the decoder (DecodedFrame),
     * what decoding it met in @p errors; null when it cannot be decoded. May
     * be called on any thread, the capture's decoding thread among them.
     */
    DecodedFrame decodedFrame(int index, QList<MovieError> &errors);

    /**
     * Called on the preview thread with the index before each preview decode,
     * outside every lock: a trace of what the preview decodes (tests make it slow).
     */
    void setBeforePreviewDecode(std::function<void(int index)> hook);

signals:
    /// Frame @p index requested by requestPreview() is decoded (null when it cannot be).
    void previewReady(int index, const QImage &frame);

private:
    /// The preview thread: decodes the newest request until the object goes.
    void servePreviews();

    std::unique_ptr<MovieReader> reader;
    int count = 0;
    int time = 0;
    QSize size;
    QString path;
    QList<MovieError> captureErrors;
    QList<MovieError> lastPreviewErrors;

    /// Held by every call of the reader.
    std::mutex readerLock;
    /// Guards the request state below.
    mutable std::mutex requestLock;
    std::condition_variable requested;
    /// The preview request not yet started; -1 for none.
    int pendingPreview = -1;
    /// Counts requests and cancellations: a result of an older count is not delivered.
    std::uint64_t previewSerial = 0;
    bool stopping = false;
    std::function<void(int index)> beforePreviewDecode;
    std::thread previewThread;
};

} // namespace vistrel
