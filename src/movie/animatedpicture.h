#pragma once

#include "movie/moviesource.h"

#include <QImageReader>
#include <QString>

#include <memory>

namespace vistrel {

/**
 * An animated WebP picture read as a movie through Qt's image readers
 * (FFmpeg 5.1 reads only still WebP pictures). Each image of the animation,
 * composed as a viewer shows it and its transparency over black, is one frame; the frame time is the first
 * image's duration. A request for an earlier frame reads the file again
 * from its first image; a later one reads on.
 */
class AnimatedPicture : public MovieSource {
public:
    /// True when @p fileName holds a WebP picture (judged by its content).
    static bool isWebp(const QString &fileName);

    /// Opens @p fileName; throws an MovieError descendant carrying the full message on failure.
    explicit AnimatedPicture(const QString &fileName);
    ~AnimatedPicture() override;
    AnimatedPicture(const AnimatedPicture &) = delete;
    AnimatedPicture &operator=(const AnimatedPicture &) = delete;

    int frameCount() const override { return count; }
    int frameTime() const override { return frameMs; }
    QSize frameSize() const override { return size; }
    QImage frame(int index) override;

    /// Images decoded since the file was opened.
    int imagesDecoded() const { return decodedCount; }

private:
    void restart();

    QString path;
    std::unique_ptr<QImageReader> reader;
    int count = 0;
    int frameMs = 0;
    QSize size;
    int next = 0; ///< index of the image the reader reads next
    QImage cached;
    int cachedIndex = -1;
    int decodedCount = 0;
};

} // namespace vistrel
