#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace vistrel::test {

/// One picture of an animation file as a player shows it.
struct DecodedFrame {
    QImage image;      ///< Format_RGB32
    qint64 startMs;    ///< when it appears
    qint64 durationMs; ///< how long it stays
};

/// What FFmpeg reads back from an animation or movie file.
struct DecodedAnimation {
    bool ok = false;
    QString error;
    QString codec; ///< FFmpeg's name of the stream's codec ("gif", "h264")
    int width = 0;
    int height = 0;
    std::vector<DecodedFrame> frames;

    /// When the last frame ends, in milliseconds.
    qint64 totalMs() const { return frames.empty() ? 0 : frames.back().startMs + frames.back().durationMs; }

    /// Decodes every frame of the first video stream of @p path with FFmpeg.
    static DecodedAnimation decode(const QString &path);
};

/// The frames of an animated WebP file as its container lists them (FFmpeg 5.1 does not
/// decode animated WebP).
struct WebPAnimation {
    bool ok = false;
    int canvasWidth = 0;
    int canvasHeight = 0;
    int loopCount = -1;
    std::vector<int> durationsMs;
    /// True when every frame holds lossless (VP8L) data.
    bool lossless = true;

    static WebPAnimation read(const QByteArray &bytes);
};

} // namespace vistrel::test
