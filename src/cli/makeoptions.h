#pragma once

#include "cli/makeslideshow.h"
#include "cli/maketext.h"
#include "format/dither.h"
#include "imaging/pictureadjustment.h"
#include "movie/framechoice.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vistrel::cli {

/// The Typ of a movie.
inline constexpr quint8 MovieType = 1;

/// One source named on the command line with the placement in force for it.
struct Source {
    QString path;
    bool movie = false;
    bool wholeMovie = true;
    int in = 0, out = 0;
    /// The frames taken from IN to OUT: its own /STEP, else the --spread in force.
    FrameChoice choice;
    bool ownStep = false;
    /// Null for `--place auto`: placed where it shows what draws the eye.
    QRect placement;
    PictureAdjustment adjustment;
    /// For a --text source its index in MakeOptions::texts; -1 for a picture or movie.
    int text = -1;
    /// The show's pictures when the source is a slideshow; null for a picture or a movie.
    std::shared_ptr<SlideshowSource> slideshow;
};

/// Everything the command line of make asks for.
struct MakeOptions {
    QString output;
    std::optional<quint8> type;
    std::optional<quint16> interval;
    Dithering dithering = Dithering::None;
    std::vector<Source> sources;
    std::vector<TextSource> texts;
};

/**
 * Reads the command line of make into @p options: the sources in their order,
 * each with the placement, adjustment and frame choice in force for it, the
 * texts with their styles and the slideshows with their pictures. Returns the
 * exit code after a usage message when the command line is refused.
 */
std::optional<int> parseMakeArguments(const QStringList &args, MakeOptions &options);

} // namespace vistrel::cli
