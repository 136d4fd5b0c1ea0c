// vistrel-cli probe: frame count, frame time and frame size of a movie.

#include "cli/command.h"
#include "movie/moviereader.h"

extern "C" {
#include <libavutil/log.h>
}

namespace vistrel::cli {

namespace {

int runProbe(const QStringList &args)
{
    // Only one operand is accepted. An operand starting with '-' is refused so that an unknown
    // option is never opened as a movie.
    if (args.size() != 1 || args[0].startsWith(QLatin1Char('-')))
        return usageError(QStringLiteral("probe takes exactly one movie"));
    av_log_set_level(AV_LOG_QUIET); // the reader's own messages say what went wrong
    MovieReader movie;
    // If the movie does not open, the reader's collected errors are shown and the command exits
    // with ExitRefused without printing anything on stdout.
    if (!movie.open(args[0])) {
        showErrors(movie.errors());
        return ExitRefused;
    }
    // On success it prints four "Key: value" lines on stdout, always in this order, for scripts to
    // read.
    printOut(QStringLiteral("Frames: %1").arg(movie.frameCount()));
    printOut(QStringLiteral("FrameTime: %1").arg(movie.frameTime()));
    printOut(QStringLiteral("Width: %1").arg(movie.frameSize().width()));
    printOut(QStringLiteral("Height: %1").arg(movie.frameSize().height()));
    return ExitDone;
}

} // namespace

// Describes the command for dispatch and the help texts: no options and a single MOVIE operand.
VISTREL_CLI_COMMAND(probe,
                    {
                        .name = "probe",
                        .summary = "Prints Frames, FrameTime (ms), Width and Height (as shown) of a movie.",
                        .options = {},
                        .operands = {{"MOVIE", nullptr, "a movie file"}},
                        .run = runProbe,
                    });

} // namespace vistrel::cli
