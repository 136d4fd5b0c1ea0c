// vistrel-cli make --slideshow: pictures held and faded into each other in linear light.

#include "cli/makeslideshow.h"

#include "cli/command.h"
#include "core/limits.h"
#include "core/messages.h"
#include "imaging/autoplacement.h"
#include "imaging/framecapture.h"
#include "imaging/picturefile.h"

namespace vistrel::cli {

// True for --hold and --fade; parseMakeArguments tests this after --slideshow but before its
// generic value options, so both take a value and are routed here.
bool isSlideshowOption(const QString &name)
{
    return name == QLatin1String("--hold") || name == QLatin1String("--fade");
}

std::optional<int> readSlideshowOption(const QString &name, const QString &value, SlideshowSource *show)
{
    // Show is null before any --slideshow and again after a --text, which ends the show in force.
    if (!show)
        return usageError(QStringLiteral("%1 styles a slideshow: put it after --slideshow").arg(name));
    const bool hold = name == QLatin1String("--hold");
    // A picture must be held at least one frame, while a fade may be zero frames long: --fade 0 is
    // accepted, --hold 0 is refused.
    const int least = hold ? 1 : 0;
    bool ok = false;
    const int frames = value.toInt(&ok);
    if (!ok || frames < least || frames > Limits::MaxFrames)
        return usageError(QStringLiteral("%1 takes a number of frames from %2 to %3")
                              .arg(name)
                              .arg(least)
                              .arg(Limits::MaxFrames));
    (hold ? show->hold : show->fade) = frames;
    return std::nullopt;
}

std::optional<int> addSlideshowPicture(SlideshowSource &show, const QString &path, QRect placement,
                                       const PictureAdjustment &adjustment)
{
    if (!isPictureFile(path))
        return usageError(QStringLiteral("'%1' is no picture: a slideshow shows pictures only").arg(path));
    // The placement is the one parseMakeArguments keeps for this show: null until a --place
    // follows the --slideshow.
    show.pictures.push_back({path, placement, adjustment});
    return std::nullopt;
}

std::vector<QImage> slideshowFrames(const SlideshowSource &show, QSize frameSize, Dithering dithering)
{
    std::vector<QImage> placed;
    for (const SlideshowSource::Picture &source : show.pictures) {
        // The placement read back, not source.placement, is what the capture uses; a null one is
        // refused below.
        const AutoPlacedPicture read = placePictureFile(source.path, source.placement, frameSize);
        const QImage &picture = read.picture;
        const QRect placement = read.placement;
        if (picture.isNull()) {
            Messages::error(QStringLiteral("Could not load selected image. It probably is corrupt."));
            return {};
        }
        // Mixed as they are: the frames are dithered once they are made.
        const FrameCapture capture =
            FrameCapture::capture(picture, placement, frameSize, Dithering::None, source.adjustment);
        if (placement.isNull() || !capture.ok()) {
            Messages::error(QStringLiteral("Error while capturing the frames!"));
            return {};
        }
        placed.push_back(capture.frame());
    }
    // The pictures are mixed by Slideshow with the show's hold and fade before any dithering, so
    // fades blend undithered pixels.
    std::vector<QImage> frames = Slideshow(std::move(placed), show.hold, show.fade).frames();
    for (QImage &frame : frames) {
        if (!applyDithering(frame, dithering)) {
            Messages::error(QStringLiteral("Error while capturing the frames!"));
            return {};
        }
    }
    // An empty result still gets a message, keeping the rule that an empty vector always follows
    // an error report.
    if (frames.empty())
        Messages::error(QStringLiteral("Error while capturing the frames!"));
    return frames;
}

} // namespace vistrel::cli
