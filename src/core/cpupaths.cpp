/*
 * Chooses which instruction-set path the hot loops take. The environment variable gives an upper
 * limit, read once, and the processor's support caps it further. best walks down from a limit to
 * the first supported path, with Plain as the floor, and current applies best to the environment's
 * limit.
 */
#include "core/cpupaths.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace vistrel {

namespace {

CpuPath limitFromEnvironment()
{
    const char *value = std::getenv("VISTREL_CPU_PATH");
    // If the variable is unset, or set to anything but the three exact lowercase names, the limit
    // stays at the highest path.
    if (!value)
        return CpuPath::Avx2;
    for (CpuPath path : {CpuPath::Plain, CpuPath::Sse, CpuPath::Avx2})
        if (std::strcmp(value, CpuPaths::name(path)) == 0)
            return path;
    return CpuPath::Avx2;
}

bool processorHas(CpuPath path)
{
#if defined(__x86_64__) || defined(__i386__)
    switch (path) {
    case CpuPath::Plain:
        return true;
    case CpuPath::Sse:
        // __builtin_cpu_supports is a GCC/Clang builtin that asks the running processor, not the
        // build target.
        return __builtin_cpu_supports("sse2");
    case CpuPath::Avx2:
        return __builtin_cpu_supports("avx2");
    }
    return false;
#else
    // On processors other than x86, only the portable path runs.
    return path == CpuPath::Plain;
#endif
}

} // namespace

bool CpuPaths::supported(CpuPath path)
{
    // Results are cached in statics, so the processor is queried once per path.
    static const bool sse = processorHas(CpuPath::Sse);
    static const bool avx2 = processorHas(CpuPath::Avx2);
    switch (path) {
    case CpuPath::Plain:
        return true;
    case CpuPath::Sse:
        return sse;
    case CpuPath::Avx2:
        return avx2;
    }
    return false;
}

CpuPath CpuPaths::best(CpuPath limit)
{
    // Relies on the enum's order, plainest first. For example, limit Avx2 on a processor with SSE2
    // but no AVX2 gives Sse.
    if (limit >= CpuPath::Avx2 && supported(CpuPath::Avx2))
        return CpuPath::Avx2;
    if (limit >= CpuPath::Sse && supported(CpuPath::Sse))
        return CpuPath::Sse;
    return CpuPath::Plain;
}

CpuPath CpuPaths::current()
{
    return best(limit());
}

CpuPath CpuPaths::limit()
{
    static const CpuPath fromEnvironment = limitFromEnvironment();
    return fromEnvironment;
}

const char *CpuPaths::name(CpuPath path)
{
    switch (path) {
    case CpuPath::Plain:
        return "plain";
    case CpuPath::Sse:
        return "sse";
    case CpuPath::Avx2:
        return "avx2";
    }
    return "?";
}

} // namespace vistrel
