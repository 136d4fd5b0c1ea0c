// Exporting a full 42-frame animation as GIF, WebP and MP4, beside the colour
// tables of the GIF frames alone.

#include "export/animationwriter.h"
#include "export/framepalette.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace vistrel;

namespace {

constexpr int Frames = 42;
constexpr int Interval = 100;

/// 42 frames of varied pixels; @p colours distinct device colours a frame at most (up to 4096).
std::vector<QImage> frames(int colours)
{
    std::vector<QImage> result;
    for (int f = 0; f < Frames; ++f) {
        QImage frame(256, 64, QImage::Format_RGB32);
        for (int y = 0; y < 64; ++y) {
            auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
            for (int x = 0; x < 256; ++x) {
                const int c = ((x * 7 + y * 131 + f * 17) % colours + colours) % colours;
                line[x] = qRgb((c >> 8) * 17, ((c >> 4) & 15) * 17, (c & 15) * 17);
            }
        }
        result.push_back(frame);
    }
    return result;
}

void exportAs(benchmark::State &state, AnimationFormat format, const char *name)
{
    const std::vector<QImage> source = frames(int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(name));
    AnimationWriter writer(format);
    for (auto _ : state) {
        if (!writer.write(source, Interval, path))
            std::abort();
    }
    state.SetItemsProcessed(state.iterations() * Frames);
}

void BM_ExportGif(benchmark::State &state)
{
    exportAs(state, AnimationFormat::Gif, "out.gif");
}
void BM_ExportWebP(benchmark::State &state)
{
    exportAs(state, AnimationFormat::WebP, "out.webp");
}
void BM_ExportMp4(benchmark::State &state)
{
    exportAs(state, AnimationFormat::Mp4, "out.mp4");
}

void BM_FramePalettes(benchmark::State &state)
{
    const std::vector<QImage> source = frames(int(state.range(0)));
    for (auto _ : state) {
        for (const QImage &frame : source) {
            const FramePalette palette(frame);
            benchmark::DoNotOptimize(palette.indexes(frame));
        }
    }
    state.SetItemsProcessed(state.iterations() * Frames);
}

} // namespace

// 200 colours a frame: every colour kept; 4096: reduced to 256 by median cut.
BENCHMARK(BM_FramePalettes)->Arg(200)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportGif)->Arg(200)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportWebP)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMp4)->Arg(200)->Unit(benchmark::kMillisecond);
