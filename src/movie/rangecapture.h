#pragma once

#include "format/dither.h"
#include "imaging/pictureadjustment.h"
#include "movie/decodedframe.h"
#include "movie/movieerror.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vistrel {

/**
 * Captures the chosen frames of a movie as frames of a KBM file, decoding
 * overlapped with the rest: one thread decodes the frames in the order
 * chosen, a second converts each to an image, places it over the frame
 * (FrameCapture), adjusts and dithers it, while the caller takes the frames
 * as they come and may stop the capture at any time.
 *
 * A frame chosen again right after itself (a spread over more frames than
 * the range holds) is decoded once and its frame repeated. Auto levels is
 * measured over all the frames together, so with it the adjusting and
 * dithering wait for the last frame (finishedFrames()); without it every
 * frame is finished as it comes. A frame that cannot be decoded or converted
 * is said so and left out of finishedFrames(); what to make of that is the
 * caller's.
 */
class RangeCapture {
public:
    /// Decodes frame @p index, putting what it met in @p errors; called on the decoding thread only.
    using Decoder = std::function<DecodedFrame(int index, QList<MovieError> &errors)>;

    /// One chosen frame, as the caller takes it.
    struct Frame {
        int index = -1;        ///< the movie's frame number
        bool decoded = false;  ///< false when the frame could not be decoded or converted
        bool repeated = false; ///< the frame chosen before is the same one, and this repeats its frame
        /// The movie's frame as decoded, for showing: only when pictures are kept, only on the newest
        /// frame out, null otherwise.
        QImage picture;
        /// What decoding it met, in the order met ("Could not get desired frame!" when it failed).
        QList<MovieError> errors;
    };

    /// What the capture is to make of the frames.
    struct Settings {
        QRect placement; ///< where the picture is placed over the frame (x, y, w, h)
        QSize frameSize; ///< the KBM frame
        PictureAdjustment adjustment;
        Dithering dithering = Dithering::None;
        /// Frame::picture is filled in (the dialog shows the frame being captured).
        bool keepPictures = false;
        /// The movie's path, for the messages.
        QString movie;
    };

    /// Starts capturing @p chosen (frame numbers, in the order they are added) through @p decoder.
    RangeCapture(Decoder decoder, const QList<int> &chosen, Settings settings);
    /// Stops the capture after the frames under way and waits for its threads.
    ~RangeCapture();
    RangeCapture(const RangeCapture &) = delete;
    RangeCapture &operator=(const RangeCapture &) = delete;

    /**
     * The next chosen frame, waiting at most @p wait for it; nothing when
     * none came in that time, after the last one and after a failure.
     */
    std::optional<Frame> takeFrame(std::chrono::milliseconds wait);
    /// True once every chosen frame has been taken, or the capture failed.
    bool atEnd() const;
    /// True when memory ran out or the placement cannot be captured; the capture has stopped.
    bool failed() const;
    /// Stops decoding and capturing after the frames under way.
    void cancel();

    /**
     * The captured frames in the order chosen, without those that could not
     * be decoded, adjusted and dithered; call once, after atEnd(). Empty
     * after a failure, also when finishing runs out of memory (failed() then
     * says so).
     */
    std::vector<QImage> finishedFrames();

private:
    /// The decoding thread: decodes @p chosen in order, a few frames ahead of the capturing thread.
    void decodeFrames(const QList<int> &chosen);
    /// The capturing thread: converts, places, adjusts and dithers every decoded frame.
    void captureFrames();
    /// One decoded frame on its way from the decoding thread to the capturing one.
    struct Decoded {
        int index = -1;
        bool repeated = false;
        DecodedFrame frame;
        QList<MovieError> errors;
    };
    void fail();

    Decoder decoder;
    Settings settings;
    qsizetype total = 0;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    bool failure = false;
    std::deque<Decoded> toCapture; ///< decoded, waiting for the capturing thread
    std::deque<Frame> toTake;      ///< captured, waiting for the caller
    qsizetype taken = 0;
    /// The captured frames in the order chosen, without the undecodable ones.
    std::vector<QImage> cuts;
    bool finished = false;

    std::thread decoding;
    std::thread capturing;
};

} // namespace vistrel
