// vistrel-cli make: a new KBM file from pictures, movie frames, texts and slideshows, each
// placed over the frame like Apply in the Add Picture, Add Text and Add Slideshow dialogs.

#include "cli/command.h"
#include "cli/makeoptions.h"
#include "cli/movieplacement.h"
#include "core/limits.h"
#include "core/messages.h"
#include "format/dither.h"
#include "format/kbmfile.h"
#include "imaging/autoplacement.h"
#include "imaging/framecapture.h"
#include "imaging/pictureadjustment.h"
#include "imaging/picturefile.h"
#include "movie/framechoice.h"
#include "movie/moviereader.h"
#include "movie/rangecapture.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vistrel::cli {

namespace {

/// True when @p path is named like a movie, so the movie reader's message is the one that fits.
bool namedLikeMovie(const QString &path)
{
    static const QStringList suffixes = {"avi", "mp4",  "m4v", "mov",  "qt",  "mkv", "webm", "ts",
                                         "mts", "m2ts", "mpg", "mpeg", "wmv", "flv", "ogv",  "3gp"};
    return suffixes.contains(QFileInfo(path).suffix().toLower());
}

/// The picture reader's message for a file no reader takes.
const QString CorruptPicture = QStringLiteral("Could not load selected image. It probably is corrupt.");

/**
 * Opens the movie of @p source. A source that only might be a movie (no
 * range, not named like one) and that the movie reader does not take either
 * gets the picture reader's message; otherwise the movie reader's.
 */
bool openMovie(MovieReader &movie, const Source &source)
{
    if (movie.open(source.path))
        return true;
    if (source.wholeMovie && !namedLikeMovie(source.path))
        Messages::error(CorruptPicture);
    else
        showErrors(movie.errors());
    return false;
}

/// The message of a frame that could not be made.
const QString CaptureError = QStringLiteral("Error while capturing the frames!");

/// @p picture placed on a frame of @p frameSize, adjusted and dithered; a null image when that fails.
QImage placedFrame(const QImage &picture, QRect placement, QSize frameSize, Dithering dithering,
                   const PictureAdjustment &adjustment = {})
{
    return FrameCapture::capture(picture, placement, frameSize, dithering, adjustment).frame();
}

/// The frame made from one picture source.
struct PictureFrame {
    bool loaded = false;
    QImage frame; ///< null when the picture did not load or could not be placed
};

/**
 * Pictures above this many pixels are decoded one at a time: each takes up to
 * 4 bytes a pixel, and two of the largest at once would ask for 2 GB.
 */
constexpr qint64 LargeDecodePixels = qint64(64) * 1024 * 1024;

/// True when the picture of @p path is to be decoded alone: large, or of a size its header does not tell.
bool decodedAlone(const QString &path)
{
    const QSize stored = pictureFileSize(path);
    return !stored.isValid() || qint64(stored.width()) * stored.height() > LargeDecodePixels;
}

/// The frame of picture @p source; not loaded when it fails, also when memory runs out.
PictureFrame pictureFrame(const Source &source, QSize frameSize, Dithering dithering, std::mutex &largeDecode)
{
    try {
        // Held until the picture is let go at the end of this block.
        std::unique_lock<std::mutex> alone(largeDecode, std::defer_lock);
        if (decodedAlone(source.path))
            alone.lock();
        // Photos far larger than their place are decoded reduced, which the resampler then finishes.
        AutoPlacedPicture read = placePictureFile(source.path, source.placement, frameSize);
        const QImage picture = std::move(read.picture);
        const QRect placement = read.placement;
        PictureFrame result;
        result.loaded = !picture.isNull();
        if (result.loaded && !placement.isNull())
            result.frame = placedFrame(picture, placement, frameSize, dithering, source.adjustment);
        return result;
    } catch (...) {
        // Memory ran out (bad_alloc): the picture cannot be had, like a damaged one. Nothing
        // may leave a worker thread, where it would end the program.
        return PictureFrame();
    }
}

/**
 * The frame of every picture source (movie sources are left empty), made on
 * two threads: decoding large photos is most of the time make takes. Large
 * pictures are decoded one at a time. The messages are the caller's, in the
 * order of the sources.
 */
std::vector<PictureFrame> pictureFrames(const std::vector<Source> &sources, QSize frameSize,
                                        Dithering dithering)
{
    std::vector<PictureFrame> frames(sources.size());
    std::atomic<size_t> next{0};
    std::mutex largeDecode;
    const auto work = [&] {
        for (size_t s = next++; s < sources.size(); s = next++) {
            if (!sources[s].movie && sources[s].text < 0 && !sources[s].slideshow)
                frames[s] = pictureFrame(sources[s], frameSize, dithering, largeDecode);
        }
    };
    std::thread helper(work);
    work();
    helper.join();
    return frames;
}

/// The open movie of each source (null for a picture), by the index of the source.
using MovieList = std::vector<std::unique_ptr<MovieReader>>;

/**
 * Opens the movie of every movie source and settles its frame range, so that
 * the frame count is known before anything is decoded; the exit code when a
 * movie cannot be had or the sources give too many frames.
 */
std::optional<int> openMovies(std::vector<Source> &sources, const std::vector<TextSource> &texts,
                              MovieList &movies)
{
    av_log_set_level(AV_LOG_QUIET); // the readers' own messages say what went wrong
    movies.resize(sources.size());
    qint64 total = 0;
    for (size_t s = 0; s < sources.size(); ++s) {
        Source &source = sources[s];
        if (source.text >= 0) {
            total += texts[size_t(source.text)].frames->frameCount();
            continue;
        }
        if (source.slideshow) {
            total += source.slideshow->frameCount();
            continue;
        }
        if (!source.movie) {
            ++total;
            continue;
        }
        movies[s] = std::make_unique<MovieReader>();
        if (!openMovie(*movies[s], source))
            return ExitRefused;
        const int count = movies[s]->frameCount();
        if (count <= 0) {
            Messages::error(QStringLiteral("%1: the movie has no frames.").arg(source.path));
            return ExitRefused;
        }
        if (source.wholeMovie) {
            source.in = 0;
            source.out = count - 1;
        }
        if (source.out >= count)
            return usageError(QStringLiteral("%1 has frames 0 to %2 only").arg(source.path).arg(count - 1));
        total += source.choice.count(source.in, source.out);
    }
    if (total > Limits::MaxFrames) {
        Messages::error(
            QStringLiteral("Too many frames! The sources give %1 frames; a KBM file holds at most %2.")
                .arg(total)
                .arg(Limits::MaxFrames));
        return ExitRefused;
    }
    return std::nullopt;
}

/**
 * A file made from movies, slideshows and moving texts alone is a movie,
 * unless the command line says otherwise. When there is a movie it plays at
 * the first movie's pace (its frame time times the step between the frames
 * taken), with the Properties dialog's floor for the interval.
 */
void applyMovieDefaults(MakeOptions &options, const MovieList &movies)
{
    const auto firstMovie =
        std::find_if(movies.begin(), movies.end(), [](const auto &movie) { return movie != nullptr; });
    bool moviesOnly = true;
    for (size_t s = 0; s < options.sources.size(); ++s) {
        const Source &source = options.sources[s];
        const bool moving = source.text >= 0 ? movingText(options.texts[size_t(source.text)])
                                             : movies[s] != nullptr || source.slideshow != nullptr;
        moviesOnly = moviesOnly && moving;
    }
    if (moviesOnly && !options.type)
        options.type = MovieType;
    if (moviesOnly && !options.interval && firstMovie != movies.end()) {
        const Source &first = options.sources[size_t(firstMovie - movies.begin())];
        options.interval = quint16(first.choice.interval((*firstMovie)->frameTime(), first.in, first.out));
    }
}

/// Adds the frames of movie @p source to @p document; false after a message.
bool addMovieFrames(KbmFile &document, const Source &source, MovieReader &movie, Dithering dithering)
{
    const QSize frameSize(document.width(), document.height());
    QRect placement = source.placement;
    if (placement.isNull()) {
        placement = autoPlaceMovie(movie, source.in, source.out, frameSize);
        if (placement.isNull()) {
            showErrors(movie.errors());
            Messages::error(CaptureError);
            return false;
        }
    }
    // Decoding on one thread, placing, adjusting and dithering on another.
    const auto decode = [&movie](int index, QList<MovieError> &errors) {
        DecodedFrame frame = movie.decodedFrame(index);
        errors = movie.errors();
        return frame;
    };
    RangeCapture::Settings settings;
    settings.placement = placement;
    settings.frameSize = frameSize;
    settings.adjustment = source.adjustment;
    settings.dithering = dithering;
    settings.movie = movie.fileName();
    RangeCapture capture(decode, source.choice.frames(source.in, source.out), settings);
    while (!capture.atEnd()) {
        const std::optional<RangeCapture::Frame> frame = capture.takeFrame(std::chrono::seconds(1));
        if (!frame)
            continue;
        showErrors(frame->errors);
        if (!frame->decoded)
            return false;
    }
    const std::vector<QImage> cuts = capture.finishedFrames();
    if (capture.failed()) {
        Messages::error(CaptureError);
        return false;
    }
    movie.close();
    for (const QImage &cut : cuts)
        document.frames().append(cut);
    return true;
}

/// Adds the frame of every source to @p document in the order of the sources; false after a message.
bool captureFrames(KbmFile &document, const MakeOptions &options, const MovieList &movies)
{
    const std::vector<PictureFrame> pictures =
        pictureFrames(options.sources, QSize(document.width(), document.height()), options.dithering);
    for (size_t s = 0; s < options.sources.size(); ++s) {
        const Source &source = options.sources[s];
        if (source.text >= 0) {
            const std::vector<QImage> frames =
                renderTextFrames(options.texts[size_t(source.text)],
                                 QSize(document.width(), document.height()), options.dithering);
            if (frames.empty())
                return false;
            for (const QImage &frame : frames)
                document.frames().append(frame);
            continue;
        }
        if (source.slideshow) {
            const std::vector<QImage> shown = slideshowFrames(
                *source.slideshow, QSize(document.width(), document.height()), options.dithering);
            if (shown.empty())
                return false;
            for (const QImage &frame : shown)
                document.frames().append(frame);
            continue;
        }
        if (source.movie) {
            if (!addMovieFrames(document, source, *movies[s], options.dithering))
                return false;
            continue;
        }
        if (!pictures[s].loaded) {
            Messages::error(CorruptPicture);
            return false;
        }
        if (pictures[s].frame.isNull()) {
            Messages::error(CaptureError);
            return false;
        }
        document.frames().append(pictures[s].frame);
    }
    return true;
}

/// Writes @p document to @p output and says how many frames it holds; returns the exit code.
int writeDocument(KbmFile &document, const QString &output)
{
    if (!document.save(output)) {
        Messages::error(document.error().message());
        return ExitRefused;
    }
    printOut(QStringLiteral("%1: %2 frames").arg(output).arg(document.frames().count()));
    return ExitDone;
}

int runMake(const QStringList &args)
{
    MakeOptions options;
    if (const std::optional<int> refused = parseMakeArguments(args, options))
        return *refused;
    KbmFile document;
    if (const std::optional<int> refused =
            prepareTexts(options.texts, QSize(document.width(), document.height())))
        return *refused;
    MovieList movies;
    if (const std::optional<int> refused = openMovies(options.sources, options.texts, movies))
        return *refused;
    applyMovieDefaults(options, movies);

    if (options.type)
        document.setTyp(*options.type);
    if (options.interval)
        document.setInterval(*options.interval);
    if (!captureFrames(document, options, movies))
        return ExitRefused;
    return writeDocument(document, options.output);
}

} // namespace

VISTREL_CLI_COMMAND(
    make,
    {
        .name = "make",
        .summary =
            "Makes a new KBM file, one frame per picture or movie frame, each placed over the frame, and the "
            "frames of texts and slideshows.",
        .options =
            {
                {"-o", "OUT.kbm", "the KBM file to write", Need::Required},
                {"--type", "still|movie",
                 "the file's type (default movie when every source is a movie, a slideshow or a moving "
                 "text, else still)"},
                {"--interval", "MS",
                 "the time between frames, 0 to 65535 ms (default the first movie's frame time "
                 "times its step, at least 40, when every source is a movie, else 100)"},
                {"--place", "X,Y,W,H|auto",
                 "scale the sources after it to W x H with the upper left corner at X,Y "
                 "(default 0,0,256,64); auto covers the frame with each picture (a movie range: "
                 "its frames taken together) where it shows what draws the eye, as Auto in Add Picture"},
                {"--spread", "M",
                 "take M frames spread evenly over each movie or range after it, its first and "
                 "last frame included (a source's own /STEP goes first)"},
                {"--dither", "none|ordered|diffusion",
                 "how colours reach 12 bits in every frame: rounded, a fixed threshold matrix, or "
                 "error diffusion (default none)"},
                {"--adjust", "brightness=B,contrast=C,saturation=S,gamma=G",
                 "adjust the sources after it for the display before dithering, any subset, the rest "
                 "neutral: B, C, S from -100 to 100 (0 neutral), G from 0.2 to 5.0 (1 neutral)"},
                {"--auto-levels", nullptr,
                 "stretch the luma of the sources after it, 0.5 % to 99.5 %, over the full range "
                 "(a movie range as a whole), before --adjust"},
                {"--text", "TEXT",
                 "a source: TEXT drawn over the frame (lines split at line breaks), styled by the options "
                 "below that follow it, up to the next --text"},
                {"--font", "NAME", "the text's font family, one the system has (default DejaVu Sans)"},
                {"--size", "PX", "the text's font size, 4 to 512 pixels (default 32)"},
                {"--bold", nullptr, "bold text"},
                {"--italic", nullptr, "italic text"},
                {"--antialias", nullptr,
                 "smooth the text's edges (default: hard edges, only the text's colours)"},
                {"--colour", "RRGGBB", "the text's colour, hex, '#' optional (default ffffff)"},
                {"--outline", "RRGGBB", "a 1-pixel outline of this colour around every glyph (default none)"},
                {"--background", "RRGGBB|PICTURE",
                 "behind the text: a colour (default 000000) or a picture placed by the --place in force"},
                {"--align", "left|centre|right",
                 "the text's ink centred, or 2 pixels from the left or right edge; vertically centred "
                 "(default centre)"},
                {"--motion", "still|left|up|type",
                 "one frame; a scroll left or up that comes round seamlessly; or one frame per character "
                 "typed on (default still)"},
                {"--frames", "N", "the frames of a scroll, 1 to 42 (default 24)"},
                {"--slideshow", nullptr,
                 "the pictures after it (until the next --slideshow or --text) make one slideshow that "
                 "loops: each held, then faded into the next in linear light, the last into the first; "
                 "each placed as with --place auto unless a --place follows the --slideshow"},
                {"--hold", "H", "hold each picture of the slideshow before it H frames, 1 to 42 (default 6)"},
                {"--fade", "F",
                 "fade each picture of the slideshow before it into the next over F frames, 0 to 42 "
                 "(default 4); a show of P pictures gives P x (H + F) frames"},
            },
        .operands = {{"SOURCE...", nullptr,
                      "a picture (any format, by its content; GIF and WebP give their first frame), a movie "
                      "(every frame) or MOVIE@IN-OUT (frames IN to OUT, 0-based, inclusive; "
                      "MOVIE@IN-OUT/STEP: every STEP-th of them)"}},
        .run = runMake,
    });

} // namespace vistrel::cli
