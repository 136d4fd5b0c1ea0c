#pragma once

// PNG files written byte by byte, for pictures Qt's writer does not make:
// huge ones of a few kilobytes, any bit depth and colour type.

#include <QByteArray>
#include <QtEndian>

namespace vistrel::test {

/// The CRC-32 of a PNG chunk's type and data.
inline quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/// A PNG chunk: length, type, data and CRC.
inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray typed = QByteArray(type) + data;
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(pngCrc(typed), crc.data());
    return chunk + crc;
}

/**
 * A black PNG of @p width x @p height pixels of @p bitDepth bits a channel and
 * PNG colour type @p colourType (0 grey, 2 RGB, 6 RGBA, ...), not interlaced:
 * every row is zero bytes, which compress to almost nothing (the least at zlib's
 * @p level 9, the fastest at 1).
 */
inline QByteArray blackPng(quint32 width, quint32 height, int bitDepth, int colourType, int level = 9)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = char(bitDepth);
    header[9] = char(colourType);
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const qsizetype rowBytes = (qsizetype(width) * channels * bitDepth + 7) / 8;
    // Each row: filter byte 0 and its zero bytes.
    const QByteArray rows(qsizetype(height) * (rowBytes + 1), '\0');
    const QByteArray zlibStream = qCompress(rows, level).mid(4); // without qCompress's own length
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", zlibStream) +
           pngChunk("IEND", QByteArray());
}

} // namespace vistrel::test
