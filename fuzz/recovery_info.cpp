// Feeds arbitrary bytes to the reader of recovery side files.

#include "recovery/recoveryinfo.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString reason;
    const std::optional<vistrel::RecoveryInfo> info = vistrel::RecoveryInfo::parse(bytes, &reason);
    if (info) {
        // Only what the writer writes is taken: a side file read back is written again to its own bytes.
        if (info->toBytes() != bytes) {
            std::fprintf(stderr, "a side file was taken that the writer would not write\n");
            std::abort();
        }
        if (info->frames < 1 || info->parts != vistrel::RecoveryInfo::partsFor(info->frames) ||
            info->parts > vistrel::RecoveryInfo::MaxParts) {
            std::fprintf(stderr, "a side file was taken with numbers out of range\n");
            std::abort();
        }
    } else if (reason.isEmpty()) {
        std::fprintf(stderr, "a side file was refused without a reason\n");
        std::abort();
    }
    return 0;
}
