/*
 * Wraps an AviStream in a State that exists only while a movie is open. Open first closes any
 * earlier movie, then builds the stream and caches its frame count and frame time. An EAVIError or
 * bad_alloc is reported through Messages and leaves nothing open and a frame count of zero.
 * GetFrame clamps indexes past the end and reports every null result.
 */
#include "avi/Avi.h"

#include "avi/AviErrors.h"
#include "avi/AviStream.h"
#include "common/Messages.h"

#include <new>

namespace vistrel {

struct TAviFile::State {
    explicit State(const QString &fileName) : stream(fileName) {}
    AviStream stream;
};

TAviFile::TAviFile() = default;

TAviFile::~TAviFile()
{
    Close();
}

bool TAviFile::Open(const QString &fileName)
{
    Close();
    this->fileName = fileName;
    frameCount = 0;
    frameTime = 0;
    try {
        d = std::make_unique<State>(fileName);
        frameCount = d->stream.frameCount();
        frameTime = d->stream.frameTime();
        return true;
    } catch (const EAVIError &error) {
        d.reset();
        Messages::error(error.Message());
    } catch (const std::bad_alloc &) {
        d.reset();
        Messages::error(QStringLiteral("Could not load avi (out of memory)."));
    }
    frameCount = 0;
    return false;
}

int TAviFile::FrameCount() const
{
    return frameCount;
}

int TAviFile::FrameTime() const
{
    return frameTime;
}

QSize TAviFile::FrameSize() const
{
    return d ? d->stream.frameSize() : QSize();
}

QString TAviFile::FileName() const
{
    return fileName;
}

bool TAviFile::IsOpen() const
{
    return d != nullptr;
}

QImage TAviFile::GetFrame(int Index)
{
    // Example: with 100 frames, index 150 becomes 99 after the box; a negative index, or any index
    // when nothing is open, yields null and the second box.
    if (Index >= frameCount) {
        Messages::error(
            QStringLiteral("Could not return frame (index is out of range).\r\nDisplaying last frame..."));
        Index = frameCount - 1;
    }
    QImage result;
    try {
        if (d && Index >= 0)
            result = d->stream.frame(Index);
    } catch (const std::bad_alloc &) {
        result = QImage();
    }
    if (result.isNull())
        Messages::error(QStringLiteral("Could not get desired frame!"));
    return result;
}

void TAviFile::Close()
{
    d.reset();
}

} // namespace vistrel
