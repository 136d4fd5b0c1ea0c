#pragma once

namespace vistrel {

/// The instruction sets the codec's and the resampler's inner loops are written for, plainest first.
enum class CpuPath {
    Plain, ///< portable C++ only
    Sse,   ///< 128-bit vectors: SSE2, and SSSE3 where a loop needs it and the processor has it
    Avx2,  ///< 256-bit vectors
};

/**
 * Which path the hot loops take. By default the best one the processor runs;
 * a limit lowers it so that every path can be run and compared on one machine.
 * The limit starts from the environment variable VISTREL_CPU_PATH ("plain",
 * "sse" or "avx2") and can be changed at run time; a path the processor lacks
 * is never taken, whatever the limit.
 */
class CpuPaths {
public:
    /// True when this processor (and this build) can run @p path.
    static bool Supported(CpuPath path);
    /// The best supported path within the limit.
    static CpuPath Current();
    /// The present limit.
    static CpuPath Limit();
    /// Sets the limit for every following call; returns the previous one.
    static CpuPath setLimit(CpuPath limit);
    /// "plain", "sse" or "avx2".
    static const char *Name(CpuPath path);
};

} // namespace vistrel
