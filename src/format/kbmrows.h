#pragma once

#include "core/cpupaths.h"

#include <QRgb>
#include <QtGlobal>

namespace vistrel {

/**
 * The inner loops of the KBM codec: one row of 3-byte groups, each holding two
 * pixels as six 4-bit channel values (red, green, blue of the first pixel, then
 * of the second, from the lowest nibble up), to and from RGB32 pixels.
 *
 * Each loop exists as plain C++, with SSSE3 and with AVX2; the path is chosen
 * per call (by default CpuPaths::Current()), and every path gives the same bytes. Neither
 * function reads or writes outside the row it is given.
 */
class KbmRows {
public:
    /**
     * Decodes @p groups groups of @p in into 2 x @p groups pixels of @p out, each channel n x 17,
     * on @p path (or the best path below it that the processor runs).
     */
    static void decode(const quint8 *in, QRgb *out, int groups, CpuPath path = CpuPaths::current());
    /**
     * Packs 2 x @p groups pixels of @p in into @p groups groups of @p out; each channel
     * becomes its nearest level, (value + 8) div 17. Runs on @p path as Decode does.
     */
    static void encode(const QRgb *in, quint8 *out, int groups, CpuPath path = CpuPaths::current());
};

} // namespace vistrel
