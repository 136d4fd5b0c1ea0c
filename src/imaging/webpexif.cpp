#include "imaging/webpexif.h"

#include "imaging/jpegreader.h"

#include <QByteArray>
#include <QtEndian>

namespace vistrel {

namespace {

/// Largest EXIF chunk read; camera metadata with a thumbnail stays well below.
constexpr quint32 MaxExifBytes = 4 * 1024 * 1024;

/// The orientation in an EXIF chunk's @p payload: a TIFF structure, which some writers start with "Exif\0\0".
int orientationOf(QByteArray payload)
{
    const QByteArray marker("Exif\0\0", 6);
    if (!payload.startsWith(marker))
        payload.prepend(marker);
    return exifOrientationOf(reinterpret_cast<const unsigned char *>(payload.constData()), payload.size());
}

} // namespace

int webpOrientation(QIODevice &device)
{
    const qint64 start = device.pos();
    int orientation = 1;
    const QByteArray head = device.seek(0) ? device.read(12) : QByteArray();
    if (head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") {
        // Chunks: a four-letter name, the size of the data, the data padded to an even size.
        const qint64 end = qMin(8 + qint64(qFromLittleEndian<quint32>(head.constData() + 4)), device.size());
        qint64 at = 12;
        while (at + 8 <= end && device.seek(at)) {
            const QByteArray chunk = device.read(8);
            if (chunk.size() < 8)
                break;
            const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
            if (chunk.startsWith("EXIF")) {
                if (size <= MaxExifBytes && at + 8 + qint64(size) <= end)
                    orientation = orientationOf(device.read(size));
                break;
            }
            at += 8 + qint64(size) + (size & 1);
        }
    }
    device.seek(start);
    return orientation;
}

} // namespace vistrel
