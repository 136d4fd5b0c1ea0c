// The Add Picture dialog rebuilds its preview from the full-size source on
// every step of the crop marks: resample() of a camera-sized picture
// to the display size, shown beside Qt's own smooth scaling for the same sizes.

#include "imaging/resample.h"

#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

const QImage &cameraPicture()
{
    static const QImage picture = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        QRandomGenerator random(4000);
        for (int y = 0; y < image.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
        return image;
    }();
    return picture;
}

void BM_Stretch(benchmark::State &state)
{
    const QImage &source = cameraPicture();
    const QSize size(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QImage result = vistrel::resample(source, size);
        benchmark::DoNotOptimize(result.constBits());
    }
}

void BM_QtSmoothScaled(benchmark::State &state)
{
    const QImage &source = cameraPicture();
    const QSize size(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QImage result = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(result.constBits());
    }
}

void displaySizes(benchmark::internal::Benchmark *benchmark)
{
    // 4000 x 3000 is the picture at its own size (shared, not copied); 3999 x 2999
    // resamples every pixel of it.
    benchmark->Args({256, 64})->Args({512, 128})->Args({4000, 3000})->Args({3999, 2999});
    benchmark->Unit(benchmark::kMillisecond);
    benchmark->UseRealTime()->MeasureProcessCPUTime();
}

} // namespace

BENCHMARK(BM_Stretch)->Apply(displaySizes);
BENCHMARK(BM_QtSmoothScaled)->Apply(displaySizes);
