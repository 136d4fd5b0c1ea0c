// Feeds arbitrary bytes, as a movie file, to the movie reader: open, count and a few frames.

#include "silentmessages.h"
#include "movie/moviereader.h"
#include "core/messages.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static vistrel::fuzz::SilentMessages messages;
    // A folder of its own, removed with everything in it when the run ends.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        vistrel::Messages::install(&messages);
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
        vistrel::MovieReader movie;
        if (movie.Open(path)) {
            const int count = movie.FrameCount();
            for (const int index : {count - 1, 0, count / 2, 1, count, -1})
                movie.getFrame(index);
            movie.Close();
        }
        movie.Close();
    }
    QFile::remove(path);
    return 0;
}
