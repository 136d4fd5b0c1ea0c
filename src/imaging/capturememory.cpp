/*
 * Estimates capture memory as four bytes a pixel plus a fixed bookkeeping share per frame, and
 * compares it with a given limit or the MemAvailable line of /proc/meminfo. Sums saturate at the
 * qint64 maximum instead of overflowing, and when the free amount is unknown every capture fits.
 */
#include "imaging/capturememory.h"

#include <QFile>
#include <QList>

#include <algorithm>
#include <limits>

namespace vistrel {

namespace {

/// What a frame holds besides its pixels: the image's header and the list's share.
constexpr qint64 FrameBookkeeping = 2048;

} // namespace

qint64 CaptureMemory::bytesFor(qint64 frames, QSize frameSize)
{
    if (frames <= 0 || frameSize.isEmpty())
        return 0;
    const qint64 pixels = qint64(frameSize.width()) * frameSize.height();
    const qint64 perFrame = pixels * 4 + FrameBookkeeping;
    // Example: a 640 x 480 frame takes 640 x 480 x 4 + 2048 = 1230848 bytes; this division test
    // keeps frames x perFrame from overflowing.
    if (frames > std::numeric_limits<qint64>::max() / perFrame)
        return std::numeric_limits<qint64>::max();
    return frames * perFrame;
}

qint64 CaptureMemory::megabytes(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    constexpr qint64 Megabyte = 1024 * 1024;
    // Rounds to nearest: 1572864 bytes becomes (1572864 + 524288) / 1048576 = 2 MB, and anything
    // under half a megabyte still shows as 1.
    return std::max<qint64>(1, (bytes + Megabyte / 2) / Megabyte);
}

qint64 CaptureMemory::availableIn(QByteArrayView meminfo)
{
    // Lines read "MemAvailable:   23981460 kB".
    constexpr QByteArrayView Key("MemAvailable:");
    for (QByteArrayView rest = meminfo; !rest.isEmpty();) {
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (!line.startsWith(Key))
            continue;
        // simplified() collapses the run of spaces, leaving the number followed by its unit.
        const QList<QByteArray> parts = line.sliced(Key.size()).toByteArray().simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        if (!ok || value < 0)
            return -1;
        const QByteArray unit = parts.value(1).toLower();
        if (unit == "kb")
            return value > std::numeric_limits<qint64>::max() / 1024 ? std::numeric_limits<qint64>::max()
                                                                     : value * 1024;
        // A value with no unit is taken as bytes; any other unit counts as unreadable.
        return unit.isEmpty() ? value : -1;
    }
    return -1;
}

qint64 CaptureMemory::systemAvailable()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    // A file of the proc file system reports no size: read it to its end.
    return availableIn(meminfo.readAll());
}

qint64 CaptureMemory::available() const
{
    return limit >= 0 ? limit : systemAvailable();
}

bool CaptureMemory::fits(qint64 bytes) const
{
    const qint64 free = available();
    return free < 0 || bytes <= free;
}

} // namespace vistrel
