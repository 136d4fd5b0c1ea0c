#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace vistrel {

/**
 * Random access to the frames of a movie's first video stream.
 *
 * Open reports its own failure (one error box through Messages) and holds
 * nothing afterwards. GetFrame returns frame Index of the stream, decoded
 * exactly whatever the keyframe layout; consecutive indexes decode forward
 * without seeking again.
 */
class TAviFile {
public:
    TAviFile();
    ~TAviFile();
    TAviFile(const TAviFile &) = delete;
    TAviFile &operator=(const TAviFile &) = delete;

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
    bool IsOpen() const;
    /// A new upright Format_RGB32 image of frame @p Index at the movie's own size; null after a failure box.
    QImage GetFrame(int Index);
    /// Releases everything held; safe at any time.
    void Close();

private:
    struct State;
    std::unique_ptr<State> d;
    QString fileName;
    int frameCount = 0;
    int frameTime = 0;
};

} // namespace vistrel
