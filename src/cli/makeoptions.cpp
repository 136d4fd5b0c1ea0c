// The command line of vistrel-cli make: sources, placements and the options in force for each.

#include "cli/makeoptions.h"

#include "cli/command.h"
#include "core/messages.h"
#include "imaging/cropgeometry.h"
#include "imaging/picturefile.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vistrel::cli {

namespace {

/// Smallest width and height the crop fields accept.
constexpr int MinPlacementSide = 10;

/// Parses "X,Y,W,H"; nothing when it is not four integers.
std::optional<QRect> parsePlacement(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

/**
 * Parses a source argument: a movie range by its trailing "@IN-OUT" (0-based,
 * inclusive, either order) with every STEP-th frame for "@IN-OUT/STEP", a picture when a picture reader takes
 * its content, anything else a movie candidate that the movie reader decides on.
 */
std::optional<Source> parseSource(const QString &arg, QString *problem)
{
    Source source;
    static const QRegularExpression range(QStringLiteral("^(.+)@(\\d+)-(\\d+)(?:/(\\d+))?$"));
    const QRegularExpressionMatch match = range.match(arg);
    if (match.hasMatch() && !QFileInfo::exists(arg)) {
        bool inOk = false, outOk = false;
        source.path = match.captured(1);
        source.movie = true;
        source.wholeMovie = false;
        source.in = match.captured(2).toInt(&inOk);
        source.out = match.captured(3).toInt(&outOk);
        if (!inOk || !outOk) {
            *problem = QStringLiteral("frame range of '%1' is out of bounds").arg(arg);
            return std::nullopt;
        }
        if (source.in > source.out)
            std::swap(source.in, source.out);
        if (match.hasCaptured(4)) {
            const int step = match.captured(4).toInt(&inOk);
            if (!inOk || step < 1) {
                *problem = QStringLiteral("the step of '%1' is a number from 1 up").arg(arg);
                return std::nullopt;
            }
            source.choice = FrameChoice::everyNth(step);
            source.ownStep = true;
        }
        return source;
    }
    source.path = arg;
    source.movie = !isPictureFile(arg);
    return source;
}

/// Reads the value of --place into @p placement; the exit code when it is refused.
std::optional<int> readPlacement(const QString &value, QRect &placement)
{
    if (value == QLatin1String("auto")) {
        placement = QRect();
        return std::nullopt;
    }
    const std::optional<QRect> parsed = parsePlacement(value);
    if (!parsed)
        return usageError(QStringLiteral("--place takes X,Y,W,H or auto"));
    if (parsed->width() < MinPlacementSide || parsed->height() < MinPlacementSide) {
        Messages::information(QStringLiteral("Please set H and W values higher than 19 pixels!"));
        return ExitUsage;
    }
    if (!CropGeometry::placementFits(parsed->size()))
        return usageError(QStringLiteral("a placement of %1 x %2 pixels is too large")
                              .arg(parsed->width())
                              .arg(parsed->height()));
    placement = *parsed;
    return std::nullopt;
}

/**
 * Reads @p value of the option @p name into @p options, or into @p placement
 * for --place; the exit code when the value is refused.
 */
std::optional<int> readOptionValue(const QString &name, const QString &value, MakeOptions &options,
                                   QRect &placement)
{
    if (name == QLatin1String("-o")) {
        options.output = value;
    } else if (name == QLatin1String("--type")) {
        if (value == QLatin1String("still"))
            options.type = 0;
        else if (value == QLatin1String("movie"))
            options.type = MovieType;
        else
            return usageError(QStringLiteral("unknown type '%1' (still or movie)").arg(value));
    } else if (name == QLatin1String("--interval")) {
        bool ok = false;
        const uint milliseconds = value.toUInt(&ok);
        if (!ok || milliseconds > 65535)
            return usageError(QStringLiteral("the interval is a number of milliseconds from 0 to 65535"));
        options.interval = quint16(milliseconds);
    } else if (name == QLatin1String("--place")) {
        return readPlacement(value, placement);
    } else if (name == QLatin1String("--dither")) {
        const std::optional<Dithering> method = ditheringFromKeyword(value);
        if (!method)
            return usageError(
                QStringLiteral("unknown dithering '%1' (none, ordered or diffusion)").arg(value));
        options.dithering = *method;
    }
    return std::nullopt;
}

/// Reads the value of --adjust into @p adjustment (auto levels kept); the exit code when it is refused.
std::optional<int> readAdjustment(const QString &value, PictureAdjustment &adjustment)
{
    QString problem;
    std::optional<PictureAdjustment> parsed = PictureAdjustment::fromText(value, &problem);
    if (!parsed)
        return usageError(problem);
    parsed->autoLevels = adjustment.autoLevels;
    adjustment = *parsed;
    return std::nullopt;
}

/// Reads the value of --spread into @p spread; the exit code when it is refused.
std::optional<int> readSpread(const QString &value, FrameChoice &spread)
{
    bool ok = false;
    const int count = value.toInt(&ok);
    if (!ok || count < 1)
        return usageError(QStringLiteral("--spread takes a number of frames from 1 up"));
    spread = FrameChoice::spread(count);
    return std::nullopt;
}

} // namespace

std::optional<int> parseMakeArguments(const QStringList &args, MakeOptions &options)
{
    QRect placement(0, 0, 256, 64);
    PictureAdjustment adjustment;
    // Every frame of a movie until --spread says otherwise.
    FrameChoice spread;
    // The show begun last, which takes the pictures after it, placed automatically until a --place.
    SlideshowSource *show = nullptr;
    QRect showPlacement;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue = arg == QLatin1String("-o") || arg == QLatin1String("--type") ||
                                arg == QLatin1String("--interval") || arg == QLatin1String("--place") ||
                                arg == QLatin1String("--dither") || arg == QLatin1String("--adjust") ||
                                arg == QLatin1String("--spread") || isSlideshowOption(arg);
        if (takesValue && i + 1 >= args.size())
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
        if (isTextOption(arg)) {
            if (const std::optional<int> refused = readTextOption(args, i, options.texts, placement))
                return refused;
            if (arg == QLatin1String("--text")) {
                Source source;
                source.text = int(options.texts.size()) - 1;
                options.sources.push_back(source);
                // A text ends the show before it.
                show = nullptr;
            }
        } else if (arg == QLatin1String("--adjust")) {
            if (const std::optional<int> refused = readAdjustment(args[++i], adjustment))
                return refused;
        } else if (arg == QLatin1String("--auto-levels")) {
            adjustment.autoLevels = true;
        } else if (arg == QLatin1String("--spread")) {
            if (const std::optional<int> refused = readSpread(args[++i], spread))
                return refused;
        } else if (arg == QLatin1String("--slideshow")) {
            Source source;
            source.slideshow = std::make_shared<SlideshowSource>();
            show = source.slideshow.get();
            showPlacement = QRect();
            options.sources.push_back(std::move(source));
        } else if (isSlideshowOption(arg)) {
            if (const std::optional<int> refused = readSlideshowOption(arg, args[++i], show))
                return refused;
        } else if (takesValue) {
            if (const std::optional<int> refused = readOptionValue(arg, args[++i], options, placement))
                return refused;
            if (show && arg == QLatin1String("--place"))
                showPlacement = placement;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (show) {
            if (const std::optional<int> refused = addSlideshowPicture(*show, arg, showPlacement, adjustment))
                return refused;
        } else {
            QString problem;
            std::optional<Source> source = parseSource(arg, &problem);
            if (!source)
                return usageError(problem);
            source->placement = placement;
            source->adjustment = adjustment;
            if (!source->ownStep)
                source->choice = spread;
            options.sources.push_back(*source);
        }
    }
    if (options.output.isEmpty())
        return usageError(QStringLiteral("make needs -o FILE.kbm"));
    if (options.sources.empty())
        return usageError(QStringLiteral("make needs at least one picture, movie or text"));
    for (const Source &source : options.sources) {
        if (source.slideshow && source.slideshow->pictures.empty())
            return usageError(QStringLiteral("--slideshow needs at least one picture after it"));
    }
    return std::nullopt;
}

} // namespace vistrel::cli
