/*
 * Opens a movie through one MovieSource, kept in State: AnimatedPicture for WebP files,
 * VideoStream for all others. Failures are turned into MovieError entries instead of exceptions.
 * open() resets the reader and caches the frame count and frame time. frame() and decodedFrame()
 * pass the index through checkedIndex() and add "Could not get desired frame!" whenever the result
 * is null.
 */
#include "movie/moviereader.h"

#include "movie/animatedpicture.h"
#include "movie/movieerror.h"
#include "movie/videostream.h"

#include <new>

namespace vistrel {

namespace {

/// Progress steps of reading a file through.
constexpr int ProgressSteps = 1000;

} // namespace

struct MovieReader::State {
    std::unique_ptr<MovieSource> source;
};

MovieReader::MovieReader() = default;

MovieReader::~MovieReader()
{
    close();
}

bool MovieReader::open(const QString &fileName)
{
    close();
    errorList.clear();
    openedPath = fileName;
    frameTotal = 0;
    frameDuration = 0;
    try {
        auto state = std::make_unique<State>();
        if (AnimatedPicture::isWebp(openedPath)) {
            state->source = std::make_unique<AnimatedPicture>(openedPath);
        } else {
            // Scales bytes read to 0..1000: 5 MB done of 20 MB gives 250. An unknown total gives
            // 0, and a done value past the total is clamped to 1000.
            const auto progress = [this](qint64 done, qint64 total) {
                if (!onProgress)
                    return;
                const int position =
                    total > 0 ? int(qBound<qint64>(0, done * ProgressSteps / total, qint64(ProgressSteps)))
                              : 0;
                onProgress(position, ProgressSteps, QStringLiteral("Opening movie..."));
            };
            state->source = std::make_unique<VideoStream>(openedPath, progress);
        }
        d = std::move(state);
        frameTotal = d->source->frameCount();
        frameDuration = d->source->frameTime();
        return true;
    } catch (const MovieError &error) {
        d.reset();
        // An error without a path of its own gets the path being opened.
        errorList << MovieError(error.message(), error.path().isEmpty() ? openedPath : error.path(),
                                error.reason());
    } catch (const std::bad_alloc &) {
        // Running out of memory anywhere in opening is reported like the FFmpeg out-of-memory
        // error.
        d.reset();
        errorList << MovieError(QStringLiteral("Could not load avi (out of memory)."), openedPath);
    }
    frameTotal = 0;
    return false;
}

int MovieReader::frameCount() const
{
    return frameTotal;
}

int MovieReader::frameTime() const
{
    return frameDuration;
}

QSize MovieReader::frameSize() const
{
    return d ? d->source->frameSize() : QSize();
}

QString MovieReader::fileName() const
{
    return openedPath;
}

bool MovieReader::isOpen() const
{
    return d != nullptr;
}

int MovieReader::checkedIndex(int index)
{
    errorList.clear();
    // With 10 frames, index 12 records the error and returns 9. With 0 frames it returns -1, and
    // the caller then skips decoding. A negative index passes through unchanged and is skipped the
    // same way.
    if (index < frameTotal)
        return index;
    errorList << MovieError(
        QStringLiteral("Could not return frame (index is out of range).\r\nDisplaying last frame..."),
        openedPath);
    return frameTotal - 1;
}

QImage MovieReader::frame(int index)
{
    index = checkedIndex(index);
    QImage result;
    try {
        if (d && index >= 0)
            result = d->source->frame(index);
    } catch (const std::bad_alloc &) {
        // A decode that runs out of memory gives a null image, reported as any failed decode.
        result = QImage();
    }
    if (result.isNull())
        errorList << MovieError(QStringLiteral("Could not get desired frame!"), openedPath);
    return result;
}

DecodedFrame MovieReader::decodedFrame(int index)
{
    index = checkedIndex(index);
    DecodedFrame result;
    try {
        if (d && index >= 0)
            result = d->source->decodedFrame(index);
    } catch (const std::bad_alloc &) {
        result = DecodedFrame();
    }
    if (result.isNull())
        errorList << MovieError(QStringLiteral("Could not get desired frame!"), openedPath);
    return result;
}

void MovieReader::close()
{
    // Only the source goes; the path, the counts and the errors stay until the next open().
    d.reset();
}

} // namespace vistrel
