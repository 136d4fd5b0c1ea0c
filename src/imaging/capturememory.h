#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace vistrel {

/**
 * The memory a capture of movie frames takes, and whether it is free.
 *
 * Every captured frame is held as a 32-bit bitmap of the frame size until
 * the document takes the range, so a long range needs its frames' memory at
 * once. The check compares that with what the system has available
 * (MemAvailable of /proc/meminfo), or with a limit given instead.
 */
class CaptureMemory {
public:
    /// Checks against the memory the system has available.
    CaptureMemory() = default;
    /// Checks against @p limitBytes instead of the system's memory (negative: the system's).
    explicit CaptureMemory(qint64 limitBytes) : limit(limitBytes) {}

    /// Bytes that @p frames captured frames of @p frameSize hold, with their bookkeeping.
    static qint64 bytesFor(qint64 frames, QSize frameSize);
    /// @p bytes in MB (1024 x 1024 bytes), rounded, at least 1 for any memory at all.
    static qint64 megabytes(qint64 bytes);
    /// MemAvailable of the text of a meminfo file, in bytes; -1 when it has none.
    static qint64 availableIn(QByteArrayView meminfo);
    /// The memory the system has available now, in bytes; -1 when it cannot tell.
    static qint64 systemAvailable();

    /// The memory a capture may take: the limit given, else what the system has available (-1: unknown).
    qint64 available() const;
    /// True unless @p bytes are known to exceed the memory available.
    bool fits(qint64 bytes) const;

private:
    qint64 limit = -1;
};

} // namespace vistrel
