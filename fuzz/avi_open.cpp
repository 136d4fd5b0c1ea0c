// Feeds arbitrary bytes, as a movie file, to the movie reader: open, count and a few frames.

#include "movie/moviereader.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A folder of its own, removed with everything in it when the run ends.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        av_log_set_level(AV_LOG_QUIET);
        return std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fuzz_avi-XXXXXX"));
    }();
    const QString path = dir->filePath(QStringLiteral("input.avi"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
            QFile::remove(path);
            return 0;
        }
    }

    {
        // Every failure comes back as an error for the caller to show.
        const auto fail = [](const char *what) {
            std::fprintf(stderr, "%s\n", what);
            std::abort();
        };
        vistrel::MovieReader movie;
        if (movie.open(path)) {
            const int count = movie.frameCount();
            for (const int index : {count - 1, 0, count / 2, 1, count, -1}) {
                if (movie.frame(index).isNull() && movie.errors().isEmpty())
                    fail("a frame was missing without an error");
            }
            movie.close();
        } else if (movie.errors().size() != 1) {
            fail("a movie was refused without exactly one error");
        }
        movie.close();
    }
    QFile::remove(path);
    return 0;
}
