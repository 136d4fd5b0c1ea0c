// Feeds arbitrary bytes, as a movie file, to the movie reader: open, count, a few frames, and a
// few captured on two threads as Apply and make capture a range.

#include "movie/moviereader.h"
#include "movie/rangecapture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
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
            vistrel::RangeCapture::Settings settings;
            settings.placement = QRect(-16, -8, 288, 80);
            settings.frameSize = QSize(256, 64);
            const auto decode = [&movie](int index, QList<vistrel::MovieError> &errors) {
                vistrel::DecodedFrame frame = movie.decodedFrame(index);
                errors = movie.errors();
                return frame;
            };
            const QList<int> chosen = {0, 1, 1, count / 2};
            vistrel::RangeCapture capture(decode, chosen, settings);
            qsizetype taken = 0;
            while (!capture.atEnd()) {
                const std::optional<vistrel::RangeCapture::Frame> frame =
                    capture.takeFrame(std::chrono::seconds(10));
                if (!frame)
                    continue;
                ++taken;
                if (!frame->decoded && !frame->repeated && frame->errors.isEmpty())
                    fail("a captured frame was missing without an error");
            }
            if (taken != chosen.size() && !capture.failed())
                fail("a chosen frame of a capture did not come out");
            movie.close();
        } else if (movie.errors().size() != 1) {
            fail("a movie was refused without exactly one error");
        }
        movie.close();
    }
    QFile::remove(path);
    return 0;
}
