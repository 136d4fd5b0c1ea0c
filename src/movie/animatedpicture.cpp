/*
 * Reads an animated WebP as frames by composing each image onto a canvas, starting from the
 * nearest earlier known canvas or key image. The constructor sizes a cache of checkpoint canvases
 * from a byte budget and decodes frame 0. frame() serves a cached or known canvas, or calls
 * composeTo(), and then turns the result upright over black.
 */
#include "movie/animatedpicture.h"

#include "imaging/jpegreader.h"
#include "imaging/picturefile.h"
#include "imaging/webpexif.h"
#include "movie/frameconverter.h"
#include "movie/movieerror.h"
#include "movie/webpanimation.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace vistrel {

namespace {

/// Frame time when the picture gives no duration (as for 25 frames per second).
constexpr int DefaultFrameTime = 40;

QString message(const char *reason)
{
    return QStringLiteral("Could not load avi (%1).").arg(QLatin1String(reason));
}

} // namespace

bool AnimatedPicture::isWebp(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    // A RIFF header with the WEBP form type at byte 8; shorter files are not WebP.
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

AnimatedPicture::AnimatedPicture(const QString &fileName, qint64 cacheBytes)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw MovieError(message("bad format"));
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    if (buffer.open(QIODevice::ReadOnly))
        orientation = webpOrientation(buffer);
    animation = std::make_unique<WebpAnimation>(std::move(bytes));
    if (!animation->isValid())
        throw MovieError(message("bad format"));
    // One image is a still picture, not a movie.
    if (!animation->isAnimated() || animation->imageCount() <= 1)
        throw MovieError(message("unsupported format"));
    size = animation->canvasSize();
    if (size.isEmpty() || size.width() > FrameConverter::MaxSide || size.height() > FrameConverter::MaxSide ||
        qint64(size.width()) * size.height() > FrameConverter::MaxPixels)
        throw MovieError(message("bad size"));
    count = animation->imageCount();
    shownSize = orientationSwapsSides(orientation) ? size.transposed() : size;

    const qint64 canvasBytes = qint64(size.width()) * size.height() * 4;
    cacheBytes = std::max<qint64>(cacheBytes, 1);
    // Rounds count times canvas bytes divided by the budget up. For example, 100 canvases of 1000
    // x 1000 (4,000,000 bytes each) in 256 MiB give an interval of 2.
    interval = int(std::clamp<qint64>((count * canvasBytes + cacheBytes - 1) / cacheBytes, 1, count));
    kept.resize(size_t(count));
    // A quarter of the budget in canvases, at most interval - 1. The example above gives 16, which
    // is cut to 1.
    runLimit = size_t(std::clamp<qint64>(cacheBytes / 4 / canvasBytes, 0, interval - 1));

    // Decoding frame 0 here makes a broken first image fail the open.
    if (frame(0).isNull())
        throw MovieError(message("bad format"));
    const int duration = animation->duration(0);
    frameMs = duration > 0 ? duration : DefaultFrameTime;
}

AnimatedPicture::~AnimatedPicture() = default;

QImage AnimatedPicture::knownCanvas(int index) const
{
    if (index == canvasIndex)
        return canvas;
    if (index % interval == 0 && !kept[size_t(index)].isNull())
        return kept[size_t(index)];
    for (const auto &[runIndex, runCanvas] : run)
        if (runIndex == index)
            return runCanvas;
    return QImage();
}

bool AnimatedPicture::composeTo(int index)
{
    // The nearest starting point: a canvas known, else a key image (the first image is one).
    int start = index;
    QImage from;
    for (; start > 0; --start) {
        from = knownCanvas(start);
        if (!from.isNull() || animation->isKeyImage(start))
            break;
    }
    // Frame 0 was reached without a key image or a known canvas, so frame 0 is used if it is kept;
    // otherwise composing starts at image 0.
    if (start == 0)
        from = knownCanvas(0);

    // Going back, the canvases on the way serve the next steps back.
    const bool keepRun = canvasIndex > index && runLimit > 0;
    if (keepRun)
        run.clear();
    canvas = from;
    // No frame is claimed while composing, so a failure leaves no stale canvas index.
    canvasIndex = -1;
    // A known canvas already is frame start; otherwise composing begins with image start itself.
    for (int i = from.isNull() ? start : start + 1; i <= index; ++i) {
        if (!animation->compose(canvas, i)) {
            canvas = QImage();
            return false;
        }
        ++decodedCount;
        if (i % interval == 0 && kept[size_t(i)].isNull())
            kept[size_t(i)] = canvas;
        if (keepRun && i < index) {
            run.emplace_back(i, canvas);
            if (run.size() > runLimit)
                run.pop_front();
        }
    }
    canvasIndex = index;
    return true;
}

QImage AnimatedPicture::frame(int index)
{
    if (index < 0 || index >= count)
        return QImage();
    // A repeated request returns the frame already served, without further work.
    if (index == canvasIndex && !shown.isNull())
        return shown;
    // Cleared first, so that a failure leaves no frame of another index served.
    shown = QImage();
    const QImage known = knownCanvas(index);
    if (!known.isNull()) {
        canvas = known;
        canvasIndex = index;
    } else if (!composeTo(index)) {
        return QImage();
    }
    shown = applyOrientation(composedOverBlack(canvas), orientation);
    return shown;
}

} // namespace vistrel
