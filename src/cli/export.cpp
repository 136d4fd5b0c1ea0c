// vistrel-cli export: frames of a KBM file as BMP or JPEG pictures.

#include "cli/command.h"
#include "cli/framelist.h"
#include "kbm/kbmfile.h"
#include "kbm/raster.h"

#include <QDir>
#include <QFileInfo>

namespace vistrel::cli {

namespace {

int runExport(const QStringList &args)
{
    QString input, outputDir, format = QStringLiteral("bmp"), frameList;
    bool haveOutput = false, haveFrames = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool takesValue = arg == QLatin1String("-o") || arg == QLatin1String("--format") ||
                                arg == QLatin1String("--frames");
        if (takesValue && i + 1 >= args.size())
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
        if (arg == QLatin1String("-o")) {
            outputDir = args[++i];
            haveOutput = true;
        } else if (arg == QLatin1String("--format")) {
            format = args[++i];
        } else if (arg == QLatin1String("--frames")) {
            frameList = args[++i];
            haveFrames = true;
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
    if (!haveOutput || outputDir.isEmpty())
        return usageError(QStringLiteral("export needs -o DIR"));
    if (format != QLatin1String("bmp") && format != QLatin1String("jpg"))
        return usageError(QStringLiteral("unknown format '%1' (bmp or jpg)").arg(format));

    TKBMFile document;
    if (!document.LoadFromFile(input))
        return ExitRefused; // the loader has printed its message
    const int count = document.Frames().Count();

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
        const QString error = writePictureFile(document.Frames().Items(index), path, format.toLatin1());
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
        .summary = "Writes frames of a KBM file, exactly as loaded, as DIR/<stem>_Image<N>.bmp or .jpg.",
        .options =
            {
                {"-o", "DIR", "the folder to write into (made when missing)", Need::Required},
                {"--format", "bmp|jpg", "the picture format (default bmp; JPEG at quality 90, baseline)"},
                {"--frames", "LIST", "1-based frame numbers such as 1,3-5 (default every frame)"},
            },
        .operands = {{"FILE.kbm", nullptr, "the KBM file to read"}},
        .run = runExport,
    });

} // namespace vistrel::cli
