#pragma once

#include <QtGlobal>

namespace vistrel {

/// The 16-byte header of a KBM file; the six words are big-endian on disk, host order in memory.
struct KbmHeader {
    quint8 version = 0;
    quint8 tech = 0;
    quint8 typ = 0;
    quint8 minRead = 0;
    quint16 height = 0;
    quint16 width = 0;
    quint16 interval = 0;
    quint16 frameCount = 0;
    quint16 dataBlocks = 0;
    quint16 reserved = 0;
};
static_assert(sizeof(KbmHeader) == 16, "the header is 16 bytes on disk");

/// Size of the header in a file.
inline constexpr int KBMHeaderSize = 16;

} // namespace vistrel
