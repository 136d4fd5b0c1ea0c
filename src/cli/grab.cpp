// vistrel-cli grab: writes frames of a movie, at the movie's own size, as BMP pictures.

#include "cli/command.h"
#include "format/raster.h"
#include "movie/moviereader.h"

#include <QDir>
#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

#include <vector>

namespace vistrel::cli {

namespace {

// Reads the arguments in one pass: the first word that does not belong to -o is the movie and each
// later word a frame index, while -o may come anywhere but only once.
int runGrab(const QStringList &args)
{
    QString movie;
    QString outputDir;
    std::vector<int> indexes;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("-o")) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("-o needs a folder"));
            if (!outputDir.isEmpty())
                return usageError(QStringLiteral("-o given twice"));
            outputDir = args[++i];
        } else if (movie.isEmpty()) {
            // Only the movie operand is tested for a leading '-'; a later "-1" is read by toInt as
            // an index and refused below as out of range.
            if (arg.startsWith(QLatin1Char('-')))
                return usageError(QStringLiteral("unknown option '%1'").arg(arg));
            movie = arg;
        } else {
            bool ok = false;
            const int index = arg.toInt(&ok);
            if (!ok)
                return usageError(QStringLiteral("'%1' is not a frame index").arg(arg));
            indexes.push_back(index);
        }
    }
    if (movie.isEmpty())
        return usageError(QStringLiteral("grab needs a movie"));
    if (indexes.empty())
        return usageError(QStringLiteral("grab needs at least one frame index"));
    if (outputDir.isEmpty())
        return usageError(QStringLiteral("grab needs -o DIR"));

    av_log_set_level(AV_LOG_QUIET); // the reader's own messages say what went wrong
    MovieReader reader;
    if (!reader.open(movie)) {
        showErrors(reader.errors());
        return ExitRefused;
    }
    // The folder is made only after the movie opens, so a movie that cannot be read creates no
    // folder.
    if (!QDir().mkpath(outputDir)) {
        printError(QStringLiteral("vistrel-cli: could not create the folder %1").arg(outputDir));
        return ExitRefused;
    }
    const QString stem = QFileInfo(movie).completeBaseName();
    // Frames are written in the order given, and an index given twice is written twice; the first
    // failure stops the run and keeps the files already written.
    for (const int index : indexes) {
        // Out of range: the reader says so and hands the last frame, which is not what was asked for.
        const bool inRange = index >= 0 && index < reader.frameCount();
        const QImage frame = reader.frame(index);
        // The reader's errors are shown before the range check, so its own out-of-range message
        // reaches the user.
        showErrors(reader.errors());
        if (!inRange || frame.isNull())
            return ExitRefused;
        // Example: clip.mp4 with index 12 gives DIR/clip_12.bmp; the name keeps the 0-based index.
        const QString path = QDir(outputDir).filePath(QStringLiteral("%1_%2.bmp").arg(stem).arg(index));
        const QString error = writePictureFile(frame, path, "bmp");
        if (!error.isEmpty()) {
            printError(QStringLiteral("vistrel-cli: could not write %1: %2").arg(path, error));
            return ExitRefused;
        }
    }
    return ExitDone;
}

} // namespace

VISTREL_CLI_COMMAND(
    grab, {
              .name = "grab",
              .summary = "Writes movie frames at the movie's own size as DIR/<stem>_<INDEX>.bmp.",
              .options = {{"-o", "DIR", "the folder to write into (made when missing)", Need::Required}},
              .operands =
                  {
                      {"MOVIE", nullptr, "a movie file"},
                      {"INDEX...", nullptr, "0-based frame indexes"},
                  },
              .run = runGrab,
          });

} // namespace vistrel::cli
