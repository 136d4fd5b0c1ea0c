#include "movie/animatedpicture.h"

#include "imaging/picturefile.h"
#include "movie/frameconverter.h"
#include "movie/movieerror.h"

#include <QFile>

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
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP";
}

AnimatedPicture::AnimatedPicture(const QString &fileName) : path(fileName)
{
    restart();
    if (!reader->canRead()) {
        if (reader->error() == QImageReader::UnsupportedFormatError)
            throw MovieError(message("unsupported format"));
        throw MovieError(message("bad format"));
    }
    // One image is a still picture, not a movie.
    if (!reader->supportsAnimation() || reader->imageCount() <= 1)
        throw MovieError(message("unsupported format"));
    size = reader->size();
    if (size.isEmpty() || size.width() > FrameConverter::MaxSide || size.height() > FrameConverter::MaxSide ||
        qint64(size.width()) * size.height() > FrameConverter::MaxPixels)
        throw MovieError(message("bad size"));
    count = reader->imageCount();
    if (frame(0).isNull())
        throw MovieError(message("bad format"));
    const int delay = reader->nextImageDelay();
    frameMs = delay > 0 ? delay : DefaultFrameTime;
}

AnimatedPicture::~AnimatedPicture() = default;

void AnimatedPicture::restart()
{
    reader = std::make_unique<QImageReader>(path, QByteArrayLiteral("webp"));
    reader->setDecideFormatFromContent(true);
    next = 0;
}

QImage AnimatedPicture::frame(int index)
{
    if (index < 0 || index >= count)
        return QImage();
    if (index == cachedIndex)
        return cached;
    if (index < next)
        restart();
    QImage image;
    while (next <= index) {
        image = reader->read();
        ++decodedCount;
        ++next;
        if (image.isNull()) {
            restart(); // the reader stops at a damaged image; start again next time
            return QImage();
        }
    }
    cached = composedOverBlack(image);
    cachedIndex = index;
    return cached;
}

} // namespace vistrel
