// vistrel-cli thumbnail: the first frame of a KBM file as a PNG picture, for
// the desktop's file manager thumbnails.

#include "cli/command.h"
#include "core/messages.h"
#include "format/kbmfile.h"
#include "format/raster.h"

#include <QImage>

namespace vistrel::cli {

namespace {

// The side of the square the first frame is fitted into when no -s is given.
constexpr int DefaultSize = 256;
// The upper bound for -s. A larger, smaller or non-numeric size is a usage error.
constexpr int MaxSize = 4096;

int thumbnail(const QStringList &arguments)
{
    // The arguments are copied so that an accepted "-s SIZE" pair can be dropped from the front
    // before the operands are counted.
    QStringList args = arguments;
    int size = DefaultSize;
    // The size option is recognised only in first place. Anywhere else it is counted as an
    // operand, and the count check below then fails.
    if (!args.isEmpty() && (args.first() == QLatin1String("-s") || args.first() == QLatin1String("--size"))) {
        if (args.size() < 2)
            return usageError(QStringLiteral("thumbnail: -s needs a size"));
        bool ok = false;
        // toInt fails on text such as "12px" and leaves ok false. "5000" parses but is above
        // MaxSize.
        size = args.at(1).toInt(&ok);
        if (!ok || size < 1 || size > MaxSize)
            return usageError(
                QStringLiteral("thumbnail: the size must be a number from 1 to %1").arg(MaxSize));
        args = args.mid(2);
    }
    if (args.size() != 2)
        return usageError(QStringLiteral("thumbnail needs an input and an output file"));
    const QString input = args.at(0);
    const QString output = args.at(1);

    KbmFile document;
    // A file that does not load is reported with its own error message and refused.
    if (!document.load(input)) {
        Messages::error(document.error().message());
        return ExitRefused;
    }
    // A file that loads but holds no frame has nothing to scale, so it is refused rather than
    // written as an empty picture.
    if (document.frames().count() == 0) {
        printError(QStringLiteral("thumbnail: %1 holds no frame").arg(input));
        return ExitRefused;
    }

    // Fits the frame into a square of the size asked for, keeping its shape.
    const QImage thumb =
        document.frames().at(0).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // For an 800x400 frame at the default size, the picture is 256x128. An empty error string from
    // writePictureFile means the write succeeded.
    if (const QString error = writePictureFile(thumb, output, "png"); !error.isEmpty()) {
        printError(QStringLiteral("thumbnail: cannot write %1: %2").arg(output, error));
        return ExitRefused;
    }
    return ExitDone;
}

} // namespace

// The help lists only "-s", but the parser above also accepts "--size".
VISTREL_CLI_COMMAND(
    thumbnail,
    {
        .name = "thumbnail",
        .summary = "Writes the first frame of a KBM file scaled to fit SIZE x SIZE as a PNG picture.",
        .options = {{"-s", "SIZE", "the largest side in pixels, 1 to 4096 (default 256)"}},
        .operands =
            {
                {"IN.kbm", nullptr, "the KBM file to read"},
                {"OUT.png", nullptr, "the picture to write"},
            },
        .run = thumbnail,
    });

} // namespace vistrel::cli
