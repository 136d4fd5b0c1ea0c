#pragma once

#include "format/dither.h"
#include "imaging/pictureadjustment.h"
#include "imaging/slideshow.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <vector>

namespace vistrel::cli {

/// A slideshow named on the command line of make: its pictures and its pace.
struct SlideshowSource {
    /// One picture of the show with the placement and adjustment in force for it.
    struct Picture {
        QString path;
        /// Null: placed where it shows what draws the eye.
        QRect placement;
        PictureAdjustment adjustment;
    };
    std::vector<Picture> pictures;
    int hold = Slideshow::DefaultHold;
    int fade = Slideshow::DefaultFade;

    /// The frames the show gives.
    int frameCount() const { return Slideshow::frameCount(int(pictures.size()), hold, fade); }
};

/// True for the options that style a slideshow: --hold and --fade.
bool isSlideshowOption(const QString &name);

/**
 * Reads the value of --hold or --fade into @p show, the show begun last
 * (null before any --slideshow); the exit code when it is refused.
 */
std::optional<int> readSlideshowOption(const QString &name, const QString &value, SlideshowSource *show);

/**
 * Adds the picture @p path to @p show with @p placement and @p adjustment;
 * the exit code when it is refused (a movie, or anything no picture reader takes).
 */
std::optional<int> addSlideshowPicture(SlideshowSource &show, const QString &path, QRect placement,
                                       const PictureAdjustment &adjustment);

/**
 * The frames of @p show on a frame of @p frameSize, each dithered with
 * @p dithering; empty after a message when a picture cannot be read or placed.
 */
std::vector<QImage> slideshowFrames(const SlideshowSource &show, QSize frameSize, Dithering dithering);

} // namespace vistrel::cli
