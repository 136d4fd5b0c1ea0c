// vistrel-cli make: a new KBM file from pictures and movie frames, each
// placed over the frame like Apply in the Add Picture dialog.

#include "avi/Avi.h"
#include "cli/command.h"
#include "common/Messages.h"
#include "import/cropgeometry.h"
#include "import/picturefile.h"
#include "kbm/dither.h"
#include "kbm/kbmfile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace vistrel::cli {

namespace {

/// Most frames a KBM file may hold.
constexpr int MaxFrames = 42;
/// Smallest width and height the crop fields accept.
constexpr int MinPlacementSide = 10;

/// One source named on the command line with the placement in force for it.
struct Source {
    QString path;
    bool movie = false;
    bool wholeMovie = true;
    int in = 0, out = 0;
    QRect placement;
};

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
 * Parses a source argument: a picture by its extension, a movie by ".avi"
 * or by a trailing "@IN-OUT" frame range (0-based, inclusive, either order).
 */
std::optional<Source> parseSource(const QString &arg, QString *problem)
{
    Source source;
    static const QRegularExpression range(QStringLiteral("^(.+)@(\\d+)-(\\d+)$"));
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
        return source;
    }
    source.path = arg;
    if (pictureKindOf(arg) != PictureKind::Other)
        return source;
    if (QFileInfo(arg).suffix().compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0) {
        source.movie = true;
        return source;
    }
    *problem = QStringLiteral(
                   "'%1' is neither a picture (.bmp, .pcx, .jpg, .jpeg) nor a movie (.avi or MOVIE@IN-OUT)")
                   .arg(arg);
    return std::nullopt;
}

/// Adds @p picture placed on the frame and dithered to @p document; false after a message.
bool addPlaced(TKBMFile &document, const QImage &picture, QRect placement, Dithering dithering)
{
    QImage frame = CropGeometry::placeOnFrame(picture, placement, QSize(document.Width(), document.Height()));
    if (frame.isNull() || !applyDithering(frame, dithering)) {
        Messages::error(QStringLiteral("Error while capturing the frames!"));
        return false;
    }
    document.Frames().Add(frame);
    return true;
}

int runMake(const QStringList &args)
{
    QString output;
    std::optional<quint8> type;
    std::optional<quint16> interval;
    QRect placement(0, 0, 256, 64);
    Dithering dithering = Dithering::None;
    std::vector<Source> sources;

    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue = arg == QLatin1String("-o") || arg == QLatin1String("--type") ||
                                arg == QLatin1String("--interval") || arg == QLatin1String("--place") ||
                                arg == QLatin1String("--dither");
        if (takesValue && i + 1 >= args.size())
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
        if (arg == QLatin1String("-o")) {
            output = args[++i];
        } else if (arg == QLatin1String("--type")) {
            const QString value = args[++i];
            if (value == QLatin1String("still"))
                type = 0;
            else if (value == QLatin1String("movie"))
                type = 1;
            else
                return usageError(QStringLiteral("unknown type '%1' (still or movie)").arg(value));
        } else if (arg == QLatin1String("--interval")) {
            bool ok = false;
            const uint value = args[++i].toUInt(&ok);
            if (!ok || value > 65535)
                return usageError(QStringLiteral("the interval is a number of milliseconds from 0 to 65535"));
            interval = quint16(value);
        } else if (arg == QLatin1String("--place")) {
            const std::optional<QRect> parsed = parsePlacement(args[++i]);
            if (!parsed)
                return usageError(QStringLiteral("--place takes X,Y,W,H"));
            if (parsed->width() < MinPlacementSide || parsed->height() < MinPlacementSide) {
                Messages::information(QStringLiteral("Please set H and W values higher than 19 pixels!"));
                return ExitUsage;
            }
            if (!CropGeometry::placementFits(parsed->size()))
                return usageError(QStringLiteral("a placement of %1 x %2 pixels is too large")
                                      .arg(parsed->width())
                                      .arg(parsed->height()));
            placement = *parsed;
        } else if (arg == QLatin1String("--dither")) {
            const QString value = args[++i];
            const std::optional<Dithering> method = ditheringFromKeyword(value);
            if (!method)
                return usageError(
                    QStringLiteral("unknown dithering '%1' (none, ordered or diffusion)").arg(value));
            dithering = *method;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        } else {
            QString problem;
            std::optional<Source> source = parseSource(arg, &problem);
            if (!source)
                return usageError(problem);
            source->placement = placement;
            sources.push_back(*source);
        }
    }
    if (output.isEmpty())
        return usageError(QStringLiteral("make needs -o FILE.kbm"));
    if (sources.empty())
        return usageError(QStringLiteral("make needs at least one picture or movie"));

    // Open every movie first: the frame count is known before anything is decoded.
    std::vector<std::unique_ptr<TAviFile>> movies(sources.size());
    qint64 total = 0;
    for (size_t s = 0; s < sources.size(); ++s) {
        Source &source = sources[s];
        if (!source.movie) {
            ++total;
            continue;
        }
        movies[s] = std::make_unique<TAviFile>();
        if (!movies[s]->Open(source.path))
            return ExitRefused; // the reader has shown its message
        const int count = movies[s]->FrameCount();
        if (source.wholeMovie) {
            source.in = 0;
            source.out = count - 1;
        }
        if (count <= 0 || source.out >= count)
            return usageError(QStringLiteral("%1 has frames 0 to %2 only").arg(source.path).arg(count - 1));
        total += source.out - source.in + 1;
    }
    if (total > MaxFrames) {
        Messages::error(QStringLiteral("Too many frames!"));
        return ExitRefused;
    }

    TKBMFile document;
    if (type)
        document.SetTyp(*type);
    if (interval)
        document.SetInterval(*interval);
    for (size_t s = 0; s < sources.size(); ++s) {
        const Source &source = sources[s];
        if (!source.movie) {
            const QImage picture = loadPictureFile(source.path);
            if (picture.isNull()) {
                Messages::error(QStringLiteral("Could not load selected image. It probably is corrupt."));
                return ExitRefused;
            }
            if (!addPlaced(document, picture, source.placement, dithering))
                return ExitRefused;
            continue;
        }
        for (int index = source.in; index <= source.out; ++index) {
            const QImage frame = movies[s]->GetFrame(index);
            if (frame.isNull())
                return ExitRefused; // the reader has shown its message
            if (!addPlaced(document, frame, source.placement, dithering))
                return ExitRefused;
        }
        movies[s]->Close();
    }
    if (!document.SaveToFile(output))
        return ExitRefused; // the document has shown its message
    printOut(QStringLiteral("%1: %2 frames").arg(output).arg(document.Frames().Count()));
    return ExitDone;
}

} // namespace

VISTREL_CLI_COMMAND(
    make,
    {
        .name = "make",
        .summary = "Makes a new KBM file, one frame per picture or movie frame, each placed over the frame.",
        .options =
            {
                {"-o", "OUT.kbm", "the KBM file to write", Need::Required},
                {"--type", "still|movie", "the file's type (default still)"},
                {"--interval", "MS", "the time between frames, 0 to 65535 ms (default 100)"},
                {"--place", "X,Y,W,H",
                 "scale the sources after it to W x H with the upper left corner at X,Y "
                 "(default 0,0,256,64)"},
                {"--dither", "none|ordered|diffusion",
                 "how colours reach 12 bits in every frame: rounded, a fixed threshold matrix, or "
                 "error diffusion (default none)"},
            },
        .operands = {{"SOURCE...", nullptr,
                      "a picture (.bmp, .pcx, .jpg, .jpeg), a movie (.avi, every frame) or MOVIE@IN-OUT "
                      "(frames IN to OUT, 0-based, inclusive)"}},
        .run = runMake,
    });

} // namespace vistrel::cli
