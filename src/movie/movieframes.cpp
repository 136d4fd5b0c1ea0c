#include "movie/movieframes.h"

#include "movie/moviereader.h"

namespace vistrel {

MovieFrames::MovieFrames(std::unique_ptr<MovieReader> reader) : reader(std::move(reader)) {}

MovieFrames::~MovieFrames() = default;

int MovieFrames::frameCount() const
{
    return reader ? reader->frameCount() : 0;
}

QSize MovieFrames::frameSize() const
{
    return reader ? reader->frameSize() : QSize();
}

QString MovieFrames::fileName() const
{
    return reader ? reader->fileName() : QString();
}

QImage MovieFrames::previewFrame(int index)
{
    return reader ? reader->frame(index) : QImage();
}

QImage MovieFrames::captureFrame(int index)
{
    return reader ? reader->frame(index) : QImage();
}

QList<MovieError> MovieFrames::errors() const
{
    return reader ? reader->errors() : QList<MovieError>();
}

} // namespace vistrel
