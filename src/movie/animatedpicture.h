#pragma once

#include "movie/moviesource.h"

#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace vistrel {

class WebpAnimation;

/**
 * An animated WebP picture read as a movie through libwebp (FFmpeg 5.1 reads
 * only still WebP pictures). Each image of the animation, composed as a viewer
 * shows it and its transparency over black, is one frame; the frame time is
 * the first image's duration. The orientation a camera recorded (EXIF) turns
 * every frame, as it turns the file added as a picture.
 *
 * Most images of an animation are drawn over the one before, so a frame is
 * composed from the nearest earlier starting point: the canvas already at
 * hand, a key image of the file, or a canvas kept on the way. When every
 * canvas fits in CacheBytes every one is kept; otherwise one in
 * checkpointInterval(), and the canvases composed on the way from a starting
 * point to an earlier frame are kept too (up to a quarter of CacheBytes), so
 * that stepping back costs on average less than one image decoded a step.
 * A frame past every frame reached so far is composed from the last of them.
 */
class AnimatedPicture : public MovieSource {
public:
    /// Bytes of canvases kept at intervals; a run of stepping back may keep a quarter as much again.
    static constexpr qint64 CacheBytes = qint64(256) << 20;

    /// True when @p fileName holds a WebP picture (judged by its content).
    static bool isWebp(const QString &fileName);

    /**
     * Opens @p fileName, keeping canvases within @p cacheBytes (see the class);
     * throws an MovieError descendant carrying the full message on failure.
     */
    explicit AnimatedPicture(const QString &fileName, qint64 cacheBytes = CacheBytes);
    ~AnimatedPicture() override;
    AnimatedPicture(const AnimatedPicture &) = delete;
    AnimatedPicture &operator=(const AnimatedPicture &) = delete;

    int frameCount() const override { return count; }
    int frameTime() const override { return frameMs; }
    QSize frameSize() const override { return shownSize; }
    QImage frame(int index) override;

    /// Images decoded since the file was opened.
    int imagesDecoded() const { return decodedCount; }
    /// One canvas in this many is kept (1: every one).
    int checkpointInterval() const { return interval; }

private:
    /// The canvas of frame @p index, kept or at hand; null when there is none.
    QImage knownCanvas(int index) const;
    /// Composes frames up to @p index from the nearest starting point into the canvas at hand.
    bool composeTo(int index);

    std::unique_ptr<WebpAnimation> animation;
    int count = 0;
    int frameMs = 0;
    QSize size;          ///< of the canvas
    int orientation = 1; ///< EXIF orientation, applied to each frame
    QSize shownSize;     ///< of each frame, turned upright
    int interval = 1;
    std::vector<QImage> kept;               ///< canvas of frame i when i is a multiple of the interval
    std::deque<std::pair<int, QImage>> run; ///< canvases composed on the way to an earlier frame
    size_t runLimit = 0;
    QImage canvas; ///< the canvas of frame canvasIndex
    int canvasIndex = -1;
    QImage shown; ///< frame canvasIndex as served
    int decodedCount = 0;
};

} // namespace vistrel
