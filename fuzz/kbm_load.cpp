// Feeds arbitrary bytes to the KBM loader through a file on disk.

#include "format/kbmfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        return std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fuzz_kbm-XXXXXX"));
    }();
    const QString path = dir->filePath(QStringLiteral("input.kbm"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }

    vistrel::KbmFile document;
    if (document.load(path)) {
        // What was loaded can be converted again; in the format's own geometry
        // (256 wide, two pixels a group) the frames pack to the very bytes they came from.
        const std::vector<QByteArray> loaded = document.body().blocks;
        const bool converted = document.convertFrames();
        if (document.width() == 256 && document.pixelsPerGroup() == 2 &&
            (!converted || document.body().blocks != loaded)) {
            std::fprintf(stderr, "a loaded 256-wide file did not convert back to its own bytes\n");
            std::abort();
        }
    } else if (document.error().message().isEmpty()) {
        std::fprintf(stderr, "a file was refused without an error\n");
        std::abort();
    }
    return 0;
}
