#pragma once

#include "format/raster.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <optional>

namespace vistrel::test {

/// Header fields of a hand-made KBM file; DataBlocks follows FrameCount unless given.
struct KbmFields {
    int version = 5;
    int tech = 0xDD;
    int typ = 0;
    int minRead = 3;
    int height = 64;
    int width = 256;
    int interval = 100;
    int frameCount = 1;
    std::optional<int> dataBlocks = {};
    int reserved = 0;
};

inline constexpr int TestFrameSize = 24576;

/// The 16 header bytes of @p f, words big-endian.
inline QByteArray kbmHeaderBytes(const KbmFields &f)
{
    QByteArray bytes;
    bytes.append(char(f.version)).append(char(f.tech)).append(char(f.typ)).append(char(f.minRead));
    const int dataBlocks = f.dataBlocks ? *f.dataBlocks : f.frameCount * TestFrameSize / 16;
    for (int word : {f.height, f.width, f.interval, f.frameCount, dataBlocks, f.reserved})
        bytes.append(char((word >> 8) & 0xFF)).append(char(word & 0xFF));
    return bytes;
}

/// A block of @p size bytes following a fixed pseudo-random sequence from @p seed.
inline QByteArray patternBlock(quint32 seed, int size = TestFrameSize)
{
    QByteArray block(size, Qt::Uninitialized);
    quint32 state = seed * 2654435761u + 1;
    for (char &c : block) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    return block;
}

/// A whole file: the header of @p f, then @p frames pattern blocks (default: f.frameCount).
inline QByteArray kbmFileBytes(const KbmFields &f, std::optional<int> frames = {})
{
    QByteArray bytes = kbmHeaderBytes(f);
    const int count = frames ? *frames : f.frameCount;
    for (int i = 0; i < count; ++i)
        bytes += patternBlock(quint32(i));
    return bytes;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A frame bitmap filled with one colour.
inline QImage filledFrame(QRgb rgb, int width = 256, int height = 64)
{
    QImage image = newFrameBitmap(width, height);
    image.fill(rgb);
    return image;
}

} // namespace vistrel::test
