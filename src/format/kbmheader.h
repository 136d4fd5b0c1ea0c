#pragma once

#include <QtGlobal>

namespace vistrel {

/// The 16-byte header of a KBM file; the six words are big-endian on disk, host order in memory.
struct KbmHeader {
    quint8 Version = 0;
    quint8 Tech = 0;
    quint8 Typ = 0;
    quint8 MinRead = 0;
    quint16 Height = 0;
    quint16 Width = 0;
    quint16 Interval = 0;
    quint16 FrameCount = 0;
    quint16 DataBlocks = 0;
    quint16 Reserved = 0;
};
static_assert(sizeof(KbmHeader) == 16, "the header is 16 bytes on disk");

/// Size of the header in a file.
inline constexpr int KBMHeaderSize = 16;

} // namespace vistrel
