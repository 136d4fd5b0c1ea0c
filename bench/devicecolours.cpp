// What the document window adds per shown frame: device colours during playback (one 256 x 64
// frame, and a whole 42-frame cycle) beside the frame copy the preview makes anyway, and the
// thumbnails of a 42-frame file.

#include "format/devicecolours.h"
#include "document/framethumbnail.h"
#include "format/raster.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

using namespace vistrel;

namespace {

constexpr int Frames = 42;

/// 42 frames of random colours, as pictures added to a document hold them.
const std::vector<QImage> &frames()
{
    static const std::vector<QImage> list = [] {
        std::vector<QImage> result;
        QRandomGenerator random(42);
        for (int f = 0; f < Frames; ++f) {
            QImage frame = newFrameBitmap(256, 64);
            for (int y = 0; y < frame.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
                for (int x = 0; x < frame.width(); ++x)
                    line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
            }
            result.push_back(frame);
        }
        return result;
    }();
    return list;
}

void BM_FrameCopy(benchmark::State &state)
{
    const QImage &frame = frames().front();
    for (auto _ : state) {
        QImage copy = frame.copy();
        benchmark::DoNotOptimize(copy.constBits());
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

void BM_DeviceColoursOneFrame(benchmark::State &state)
{
    const QImage &frame = frames().front();
    for (auto _ : state) {
        QImage shown = toDeviceColours(frame);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_DeviceColoursOneFrame)->Unit(benchmark::kMicrosecond);

void BM_DeviceColoursPlaybackCycle(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QImage &frame : frames()) {
            QImage shown = toDeviceColours(frame);
            benchmark::DoNotOptimize(shown.constBits());
        }
    }
}
BENCHMARK(BM_DeviceColoursPlaybackCycle)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailsOfAFile(benchmark::State &state)
{
    for (auto _ : state) {
        for (const QImage &frame : frames()) {
            QImage thumbnail = frameThumbnail(frame);
            benchmark::DoNotOptimize(thumbnail.constBits());
        }
    }
}
BENCHMARK(BM_ThumbnailsOfAFile)->Unit(benchmark::kMicrosecond);

} // namespace
