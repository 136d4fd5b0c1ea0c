// Feeds arbitrary bytes, as a movie file, to the movie reader: open, count and a few frames.

#include "SilentMessages.h"
#include "avi/Avi.h"
#include "common/Messages.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static vistrel::fuzz::SilentMessages messages;
    static const std::string path = [] {
        vistrel::Messages::install(&messages);
        av_log_set_level(AV_LOG_QUIET);
        return "/tmp/fuzz_avi_" + std::to_string(getpid()) + ".avi";
    }();

    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    const bool written = std::fwrite(data, 1, size, file) == size;
    std::fclose(file);
    if (!written)
        return 0;

    vistrel::TAviFile movie;
    if (movie.Open(QString::fromStdString(path))) {
        const int count = movie.FrameCount();
        for (const int index : {count - 1, 0, count / 2, 1, count, -1})
            movie.GetFrame(index);
        movie.Close();
    }
    movie.Close();
    return 0;
}
