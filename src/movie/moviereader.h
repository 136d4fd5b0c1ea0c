#pragma once

#include <QImage>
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
 * Open reports its own failure (one error box through Messages) and holds
 * nothing afterwards. A file with an index opens from it at once; any other
 * is read through once, raising onProgress as it goes. getFrame returns
 * frame Index, the Index-th picture a player shows, decoded exactly whatever
 * the keyframe layout; consecutive indexes decode forward without seeking
 * again.
 */
class MovieReader {
public:
    MovieReader();
    ~MovieReader();
    MovieReader(const MovieReader &) = delete;
    MovieReader &operator=(const MovieReader &) = delete;

    /// Opens @p fileName; false after the "Could not load avi (...)." box.
    bool Open(const QString &fileName);
    /// Number of frames of the video stream; valid after a successful Open.
    int FrameCount() const;
    /// Duration of one frame in whole milliseconds (1000 / fps, truncated).
    int FrameTime() const;
    /// Frame size the stream declares; empty when not open.
    QSize FrameSize() const;
    /// The path given to Open.
    QString FileName() const;
    /// True between a successful Open and Close.
    bool isOpen() const;
    /// A new upright Format_RGB32 image of frame @p Index at the movie's own size; null after a failure box.
    QImage getFrame(int Index);
    /// Releases everything held; safe at any time.
    void Close();

    /// Raised while Open reads a file without an index: position and maximum (1000), and a text.
    std::function<void(int position, int max, const QString &text)> onProgress;

private:
    struct State;
    std::unique_ptr<State> d;
    QString fileName;
    int frameCount = 0;
    int frameTime = 0;
};

} // namespace vistrel
