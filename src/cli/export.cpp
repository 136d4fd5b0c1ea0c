// vistrel-cli export: frames of a KBM file as BMP or JPEG pictures, or the
// whole animation as GIF, WebP or MP4.

#include "cli/command.h"
#include "cli/framenumbers.h"
#include "core/messages.h"
#include "export/animationwriter.h"
#include "format/kbmfile.h"
#include "format/raster.h"

#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

#include <optional>
#include <vector>

namespace vistrel::cli {

namespace {

/// Writes the animation of @p input to @p output, each pixel enlarged @p scaleText times when given.
int exportAnimation(const QString &input, const QString &output, const std::optional<QString> &scaleText)
{
    const std::optional<AnimationFormat> format = AnimationWriter::formatForPath(output);
    if (!format)
        return usageError(QStringLiteral("--animation needs a .gif, .webp or .mp4 file"));
    AnimationWriter writer(*format);
    if (scaleText) {
        bool ok = false;
        const int scale = scaleText->toInt(&ok);
        if (!ok || !writer.setScale(scale))
            return usageError(
                QStringLiteral("--scale takes a whole number from 1 to %1").arg(AnimationWriter::MaxScale));
    }
    KbmFile document;
    if (!document.load(input)) {
        Messages::error(document.error().message());
        return ExitRefused;
    }
    av_log_set_level(AV_LOG_QUIET); // the writer's own message says what went wrong
    if (!writer.write(document, output)) {
        printError(QStringLiteral("vistrel-cli: could not write %1: %2").arg(output, writer.errorString()));
        return ExitRefused;
    }
    printOut(output);
    return ExitDone;
}

/// Everything the command line of export asks for, and which options were given.
struct ExportOptions {
    QString input;
    QString outputDir;
    QString format = QStringLiteral("bmp");
    QString frameList;
    QString animation;
    QString scale;
    bool haveOutput = false;
    bool haveFrames = false;
    bool haveFormat = false;
    bool haveAnimation = false;
    bool haveScale = false;
};

/// Stores @p value of the option @p name in @p options.
void readOptionValue(const QString &name, const QString &value, ExportOptions &options)
{
    if (name == QLatin1String("-o")) {
        options.outputDir = value;
        options.haveOutput = true;
    } else if (name == QLatin1String("--format")) {
        options.format = value;
        options.haveFormat = true;
    } else if (name == QLatin1String("--frames")) {
        options.frameList = value;
        options.haveFrames = true;
    } else if (name == QLatin1String("--animation")) {
        options.animation = value;
        options.haveAnimation = true;
    } else if (name == QLatin1String("--scale")) {
        options.scale = value;
        options.haveScale = true;
    }
}

/// Reads the command line of export into @p options; the exit code when it is refused.
std::optional<int> parseExportArguments(const QStringList &args, ExportOptions &options)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue = arg == QLatin1String("-o") || arg == QLatin1String("--format") ||
                                arg == QLatin1String("--frames") || arg == QLatin1String("--animation") ||
                                arg == QLatin1String("--scale");
        if (takesValue && i + 1 >= args.size())
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
        if (takesValue)
            readOptionValue(arg, args[++i], options);
        else if (arg.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        else if (options.input.isEmpty())
            options.input = arg;
        else
            return usageError(QStringLiteral("export takes one KBM file"));
    }
    if (options.input.isEmpty())
        return usageError(QStringLiteral("export needs a KBM file"));
    return std::nullopt;
}

/// Checks the options that go with --animation and writes the animation; returns the exit code.
int runAnimationExport(const ExportOptions &options)
{
    if (options.haveOutput || options.haveFormat || options.haveFrames)
        return usageError(
            QStringLiteral("--animation writes every frame; it takes no -o, --format or --frames"));
    if (options.animation.isEmpty())
        return usageError(QStringLiteral("--animation needs a file name"));
    return exportAnimation(options.input, options.animation,
                           options.haveScale ? std::optional<QString>(options.scale) : std::nullopt);
}

/// Puts the indexes of the frames to write in @p indexes; the exit code when the list is refused.
std::optional<int> chooseFrames(const ExportOptions &options, int count, std::vector<int> &indexes)
{
    if (options.haveFrames) {
        QString problem;
        const auto parsed = parseFrameList(options.frameList, count, &problem);
        if (!parsed)
            return usageError(problem);
        indexes = *parsed;
    } else {
        for (int i = 0; i < count; ++i)
            indexes.push_back(i);
    }
    return std::nullopt;
}

/// Writes the frames @p indexes of @p document into the output folder; returns the exit code.
int writePictures(const KbmFile &document, const std::vector<int> &indexes, const ExportOptions &options)
{
    if (!QDir().mkpath(options.outputDir)) {
        printError(QStringLiteral("vistrel-cli: could not create the folder %1").arg(options.outputDir));
        return ExitRefused;
    }
    const QString stem = QFileInfo(options.input).completeBaseName();
    const QDir dir(options.outputDir);
    for (int index : indexes) {
        const QString path =
            dir.filePath(QStringLiteral("%1_Image%2.%3").arg(stem).arg(index + 1).arg(options.format));
        const QString error = writePictureFile(document.frames().at(index), path, options.format.toLatin1());
        if (!error.isEmpty()) {
            printError(QStringLiteral("vistrel-cli: could not write %1: %2").arg(path, error));
            return ExitRefused;
        }
        printOut(path);
    }
    return ExitDone;
}

/// Checks the options of a picture export and writes the pictures; returns the exit code.
int runPictureExport(const ExportOptions &options)
{
    if (options.haveScale)
        return usageError(QStringLiteral("--scale goes with --animation"));
    if (!options.haveOutput || options.outputDir.isEmpty())
        return usageError(QStringLiteral("export needs -o DIR"));
    if (options.format != QLatin1String("bmp") && options.format != QLatin1String("jpg"))
        return usageError(QStringLiteral("unknown format '%1' (bmp or jpg)").arg(options.format));

    KbmFile document;
    if (!document.load(options.input)) {
        Messages::error(document.error().message());
        return ExitRefused;
    }
    std::vector<int> indexes;
    if (const std::optional<int> refused = chooseFrames(options, document.frames().count(), indexes))
        return *refused;
    return writePictures(document, indexes, options);
}

int runExport(const QStringList &args)
{
    ExportOptions options;
    if (const std::optional<int> refused = parseExportArguments(args, options))
        return *refused;
    if (options.haveAnimation)
        return runAnimationExport(options);
    return runPictureExport(options);
}

} // namespace

VISTREL_CLI_COMMAND(
    exportFrames,
    {
        .name = "export",
        .summary = "Writes frames of a KBM file, exactly as loaded, as DIR/<stem>_Image<N>.bmp or .jpg; or "
                   "with --animation the whole animation as the display shows it.",
        .options =
            {
                {"-o", "DIR",
                 "the folder to write pictures into (made when missing); needed without --animation"},
                {"--format", "bmp|jpg", "the picture format (default bmp; JPEG at quality 90, baseline)"},
                {"--frames", "LIST", "1-based frame numbers such as 1,3-5 (default every frame)"},
                {"--animation", "OUT",
                 "writes every frame in device colours at the file's interval to OUT.gif, OUT.webp or "
                 "OUT.mp4"},
                {"--scale", "N",
                 "with --animation: each pixel as N x N pixels, 1 to 16 (default 4 for MP4, else 1)"},
            },
        .operands = {{"FILE.kbm", nullptr, "the KBM file to read"}},
        .run = runExport,
    });

} // namespace vistrel::cli
