// One paint of the zoomed preview: the visible part computed pixel for pixel by
// FrameView, beside what a label that rescales the whole picture for each paint
// costs (smooth and fast scaling of the whole frame). Pane 480 x 200, the size
// of the preview in a document window of the default size.

#include "editor/frameview.h"

#include <QApplication>
#include <QImage>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace vistrel;

namespace {

const QSize Pane(480, 200);

QImage randomFrame(int width, int height)
{
    QImage frame(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return frame;
}

/// FrameView's paint of the pane over a width x height frame at a zoom in percent.
void BM_FrameViewVisiblePart(benchmark::State &state)
{
    const int percent = int(state.range(2));
    const QImage frame = randomFrame(int(state.range(0)), int(state.range(1)));
    FrameView view;
    view.resize(Pane);
    view.setImage(frame);
    view.setZoomedSize(frame.size() * percent / 100);
    const QRect visible(QPoint(0, 0), view.viewport()->size());
    for (auto _ : state)
        benchmark::DoNotOptimize(view.render(visible));
    state.SetLabel("visible part only");
}
BENCHMARK(BM_FrameViewVisiblePart)
    ->Args({256, 64, 100})
    ->Args({256, 64, 400})
    ->Args({4096, 4096, 400})
    ->Unit(benchmark::kMicrosecond);

/// What a label with scaled contents does per paint: the whole frame rescaled.
void BM_WholeFrameRescaled(benchmark::State &state)
{
    const int percent = int(state.range(2));
    const Qt::TransformationMode mode = state.range(3) ? Qt::SmoothTransformation : Qt::FastTransformation;
    const QImage frame = randomFrame(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.scaled(frame.size() * percent / 100, Qt::IgnoreAspectRatio, mode));
    state.SetLabel(mode == Qt::SmoothTransformation ? "smooth, whole frame" : "nearest, whole frame");
}
// 4096 x 4096 at 400 % would ask for a 1 GiB image per paint; 1024 x 1024 (64 MiB) stands for it.
BENCHMARK(BM_WholeFrameRescaled)
    ->Args({256, 64, 100, 1})
    ->Args({256, 64, 400, 1})
    ->Args({256, 64, 400, 0})
    ->Args({1024, 1024, 400, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
