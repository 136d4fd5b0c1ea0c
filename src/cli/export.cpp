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

int runExport(const QStringList &args)
{
    QString input, outputDir, format = QStringLiteral("bmp"), frameList, animation, scale;
    bool haveOutput = false, haveFrames = false, haveFormat = false, haveAnimation = false, haveScale = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue = arg == QLatin1String("-o") || arg == QLatin1String("--format") ||
                                arg == QLatin1String("--frames") || arg == QLatin1String("--animation") ||
                                arg == QLatin1String("--scale");
        if (takesValue && i + 1 >= args.size())
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
        if (arg == QLatin1String("-o")) {
            outputDir = args[++i];
            haveOutput = true;
        } else if (arg == QLatin1String("--format")) {
            format = args[++i];
            haveFormat = true;
        } else if (arg == QLatin1String("--frames")) {
            frameList = args[++i];
            haveFrames = true;
        } else if (arg == QLatin1String("--animation")) {
            animation = args[++i];
            haveAnimation = true;
        } else if (arg == QLatin1String("--scale")) {
            scale = args[++i];
            haveScale = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            return usageError(QStringLiteral("unknown option '%1'").arg(arg));
        } else if (input.isEmpty()) {
            input = arg;
        } else {
            return usageError(QStringLiteral("export takes one KBM file"));
        }
    }
    if (input.isEmpty())
        return usageError(QStringLiteral("export needs a KBM file"));
    if (haveAnimation) {
        if (haveOutput || haveFormat || haveFrames)
            return usageError(
                QStringLiteral("--animation writes every frame; it takes no -o, --format or --frames"));
        if (animation.isEmpty())
            return usageError(QStringLiteral("--animation needs a file name"));
        return exportAnimation(input, animation, haveScale ? std::optional<QString>(scale) : std::nullopt);
    }
    if (haveScale)
        return usageError(QStringLiteral("--scale goes with --animation"));
    if (!haveOutput || outputDir.isEmpty())
        return usageError(QStringLiteral("export needs -o DIR"));
    if (format != QLatin1String("bmp") && format != QLatin1String("jpg"))
        return usageError(QStringLiteral("unknown format '%1' (bmp or jpg)").arg(format));

    KbmFile document;
    if (!document.load(input)) {
        Messages::error(document.error().message());
        return ExitRefused;
    }
    const int count = document.frames().count();

    std::vector<int> indexes;
    if (haveFrames) {
        QString problem;
        const auto parsed = parseFrameList(frameList, count, &problem);
        if (!parsed)
            return usageError(problem);
        indexes = *parsed;
    } else {
        for (int i = 0; i < count; ++i)
            indexes.push_back(i);
    }

    if (!QDir().mkpath(outputDir)) {
        printError(QStringLiteral("vistrel-cli: could not create the folder %1").arg(outputDir));
        return ExitRefused;
    }
    const QString stem = QFileInfo(input).completeBaseName();
    const QDir dir(outputDir);
    for (int index : indexes) {
        const QString path =
            dir.filePath(QStringLiteral("%1_Image%2.%3").arg(stem).arg(index + 1).arg(format));
        const QString error = writePictureFile(document.frames().at(index), path, format.toLatin1());
        if (!error.isEmpty()) {
            printError(QStringLiteral("vistrel-cli: could not write %1: %2").arg(path, error));
            return ExitRefused;
        }
        printOut(path);
    }
    return ExitDone;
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
