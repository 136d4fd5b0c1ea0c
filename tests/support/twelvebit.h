#pragma once

#include "format/kbmfile.h"

#include <QImage>

namespace vistrel::test {

/// @p frame as it reads back from a KBM file: every channel moved to a multiple of 17.
inline QImage twelveBit(const QImage &frame)
{
    QImage result = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            line[x] = qRgb(vistrel::KbmFile::roundChannel(quint8(qRed(line[x]))),
                           vistrel::KbmFile::roundChannel(quint8(qGreen(line[x]))),
                           vistrel::KbmFile::roundChannel(quint8(qBlue(line[x]))));
    }
    return result;
}

} // namespace vistrel::test
