#pragma once

namespace vistrel {

/// The instruction sets the codec's and the resampler's inner loops are written for, plainest first.
enum class CpuPath {
    Plain, ///< portable C++ only
    Sse,   ///< 128-bit vectors: SSE2, and SSSE3 where a loop needs it and the processor has it
    Avx2,  ///< 256-bit vectors
};

/**
 * Which path the hot loops take. By default the best one the processor runs
 * within the limit of the environment variable VISTREL_CPU_PATH ("plain",
 * "sse" or "avx2"), read once. The functions with such loops take the path as
 * an optional argument, so that every path can be run and compared on one
 * machine; a path the processor lacks is never taken, whatever is asked for.
 */
class CpuPaths {
public:
    /// True when this processor (and this build) can run @p path.
    static bool supported(CpuPath path);
    /// The best supported path no higher than @p limit.
    static CpuPath best(CpuPath limit);
    /// The best supported path within the environment's limit: the default of every hot loop.
    static CpuPath current();
    /// The environment's limit (Avx2 when VISTREL_CPU_PATH is unset or names no path).
    static CpuPath limit();
    /// "plain", "sse" or "avx2".
    static const char *name(CpuPath path);
};

} // namespace vistrel
