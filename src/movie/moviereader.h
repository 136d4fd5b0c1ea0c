#pragma once

#include "movie/decodedframe.h"
#include "movie/movieerror.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace vistrel {

/**
 * Random access to the frames of a movie's first video stream.
 *
 * Reads every movie container and codec FFmpeg reads (AVI, MP4/MOV,
 * Matroska/WebM, MPEG-TS/PS, animated GIF ...) and animated WebP pictures.
 * A failed open() holds nothing afterwards. A file with an index opens from
 * it at once; any other is read through once, raising onProgress as it goes.
 * frame() returns frame @c index, the index-th picture a player shows,
 * decoded exactly whatever the keyframe layout; consecutive indexes decode
 * forward without seeking again. Nothing is shown from here: what went
 * wrong is in errors() for the caller to show.
 */
class MovieReader {
public:
    MovieReader();
    ~MovieReader();
    MovieReader(const MovieReader &) = delete;
    MovieReader &operator=(const MovieReader &) = delete;

    /// Opens @p fileName; false when it cannot, with the "Could not load avi (...)." error in errors().
    bool open(const QString &fileName);
    /// Number of frames of the video stream; valid after a successful open().
    int frameCount() const;
    /// Duration of one frame in whole milliseconds (1000 / fps, truncated).
    int frameTime() const;
    /// Size the frames are shown at (turned as the stream's display matrix says); empty when not open.
    QSize frameSize() const;
    /// The path given to open().
    QString fileName() const;
    /// True between a successful open() and Close.
    bool isOpen() const;
    /**
     * A new upright Format_RGB32 image of frame @p index at the movie's own
     * size; null when it cannot be had. An index past the end gives the last
     * frame, after an "index is out of range" error; errors() holds what the
     * call met, in order.
     */
    QImage frame(int index);
    /**
     * Frame @p index as it left the decoder, to be made an image on another
     * thread (DecodedFrame); otherwise as frame(), errors included. A frame
     * the decoder gave that cannot be converted is null only once converted.
     */
    DecodedFrame decodedFrame(int index);
    /// What the last open() or frame() met, in the order met; empty when it went well.
    const QList<MovieError> &errors() const { return errorList; }
    /// Releases everything held; safe at any time.
    void close();

    /// Raised while open() reads a file without an index: position and maximum (1000), and a text.
    std::function<void(int position, int max, const QString &text)> onProgress;

private:
    /// Clears errors(); @p index, or the last frame after an "out of range" error when it is past the end.
    int checkedIndex(int index);

    struct State;
    std::unique_ptr<State> d;
    QString openedPath;
    int frameTotal = 0;
    int frameDuration = 0;
    QList<MovieError> errorList;
};

} // namespace vistrel
