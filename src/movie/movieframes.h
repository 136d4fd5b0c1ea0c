#pragma once

#include "movie/movieerror.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

namespace vistrel {

class MovieReader;

/**
 * The one way to the frames of a movie while frames are added from it: it
 * owns the open reader, and both the preview (the frame the slider asks for)
 * and the capture of a range decode through it. Whoever adds frames from a
 * movie owns one of these for as long as the addition runs; the dialogs it
 * shows get a reference.
 *
 * A reader decodes one frame at a time and keeps a decoding position, so it
 * must never serve two requests at once. Today every request runs on the
 * thread of the caller and returns the frame. To move decoding to a worker
 * thread, this class becomes the queue in front of that thread, which alone
 * owns the reader: previewFrame() turns into a request that replaces any
 * preview request not yet started (the newest slider position wins) and
 * whose frame comes back as a signal carrying its index; captureFrame()
 * requests are served in order and ahead of preview requests, so that a
 * capture never waits for frames nobody looks at. As the worker decodes one
 * request after the other, a preview and a capture never touch the reader at
 * the same time, and a preview frame that arrives during a capture is shown
 * or dropped by its index without disturbing the capture.
 */
class MovieFrames {
public:
    /// Takes over @p reader, which has been opened successfully.
    explicit MovieFrames(std::unique_ptr<MovieReader> reader);
    ~MovieFrames();
    MovieFrames(const MovieFrames &) = delete;
    MovieFrames &operator=(const MovieFrames &) = delete;

    /// Number of frames of the movie.
    int frameCount() const;
    /// Frame size the movie declares.
    QSize frameSize() const;
    /// The movie's path.
    QString fileName() const;

    /// Frame @p index for the preview; null when it cannot be decoded (errors() says why).
    QImage previewFrame(int index);
    /// Frame @p index for a capture; null when it cannot be decoded (errors() says why).
    QImage captureFrame(int index);
    /// What the last request met, in the order met; empty when it went well.
    QList<MovieError> errors() const;

private:
    std::unique_ptr<MovieReader> reader;
};

} // namespace vistrel
