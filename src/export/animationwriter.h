#pragma once

#include "format/kbmfile.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace vistrel {

/// The kinds of animation file the program writes.
enum class AnimationFormat {
    Gif,  ///< GIF, one colour table per frame
    WebP, ///< animated WebP, lossless
    Mp4,  ///< H.264 video in an MP4 file
};

/**
 * Writes the frames of a document as an animation the way the display shows
 * them: every frame in device colours, each shown for the document's interval,
 * every pixel enlarged to a square of scale() pixels (nearest neighbour), the
 * whole encoded by FFmpeg's encoders (gif, libwebp_anim, libx264).
 *
 * GIF frames keep their colours exactly when a frame holds at most 256 colours;
 * a frame of more colours is reduced to 256 of its own (FramePalette). GIF
 * delays count hundredths of a second: each frame starts at its interval
 * position rounded to the nearest hundredth, so the whole lasts as long as the
 * display shows it within 5 ms, and a frame lasts at least one hundredth.
 * An interval of 0 shows the first frame and stays there: the animation is that
 * one frame, StillDuration long.
 *
 * The file is written through a temporary file that replaces the target only
 * when every byte is written; a failed write leaves no file behind and
 * errorString() says why. Nothing is reported through message boxes.
 */
class AnimationWriter {
public:
    /// Largest enlargement accepted.
    static constexpr int MaxScale = 16;
    /// How long the single frame of an animation with interval 0 lasts, in milliseconds.
    static constexpr int StillDuration = 1000;
    /// Text passed with the progress events.
    static QString progressText();

    /// The format named by the extension of @p path (".gif", ".webp", ".mp4", any case).
    static std::optional<AnimationFormat> formatForPath(const QString &path);
    /// The enlargement used unless another is set: 4 for MP4 (whose colours are shared by
    /// 2 x 2 pixels), else 1.
    static int defaultScale(AnimationFormat format);
    /// The FFmpeg encoder the format is written with.
    static const char *encoderName(AnimationFormat format);

    explicit AnimationWriter(AnimationFormat format);

    /// The format written.
    AnimationFormat format() const { return chosenFormat; }
    /// The enlargement: every pixel becomes a square of this many pixels a side.
    int scale() const { return enlargement; }
    /// Sets the enlargement; false (and no change) outside 1..MaxScale.
    bool setScale(int value);

    /// Writes the frames of @p document at its interval to @p path.
    bool write(const KbmFile &document, const QString &path);
    /// Writes @p frames (equal sizes) shown every @p interval milliseconds to @p path.
    bool write(const std::vector<QImage> &frames, int interval, const QString &path);
    /// Why the last Write failed.
    QString errorString() const { return error; }

    /// Raised after each frame encoded: 1-based position, frame count and progressText().
    ProgressCallback onProgress;

private:
    bool fail(const QString &text);

    AnimationFormat chosenFormat;
    int enlargement;
    QString error;
};

} // namespace vistrel
