// What Add Text and Add Slideshow compute while the user types or changes a setting: a text
// laid out and its first frame dithered (the preview after each key), every frame of a typed
// or scrolling text and of a three-picture show (Apply, and make), and one linear-light mix.

#include "format/dither.h"
#include "imaging/linearlight.h"
#include "imaging/slideshow.h"
#include "text/textframes.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

using namespace vistrel;

namespace {

const QSize FrameSize(256, 64);

/// A frame of random colours, as a placed photo holds them.
QImage noiseFrame(quint32 seed)
{
    QImage frame(FrameSize, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return frame;
}

TextStyle styleOf(TextStyle::Motion motion, bool outline)
{
    TextStyle style;
    style.motion = motion;
    style.scrollFrames = 42;
    if (outline)
        style.outline = QColor(200, 0, 0);
    return style;
}

/// The preview after a key: the text laid out again and its first frame dithered.
void BM_TextPreview(benchmark::State &state)
{
    const TextStyle style = styleOf(TextStyle::Motion::Still, state.range(0) != 0);
    for (auto _ : state) {
        const TextFrames frames(QStringLiteral("Welcome aboard"), style, FrameSize);
        QImage first = frames.frame(0);
        applyDithering(first, Dithering::Ordered);
        benchmark::DoNotOptimize(first.constBits());
    }
}
BENCHMARK(BM_TextPreview)->ArgName("outline")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Every frame of a text that moves: 42 of a scroll, one per character typed on.
void BM_TextAllFrames(benchmark::State &state)
{
    const auto motion = TextStyle::Motion(state.range(0));
    const TextStyle style = styleOf(motion, true);
    for (auto _ : state) {
        const TextFrames frames(QStringLiteral("Drive safe, see you soon!"), style, FrameSize);
        for (int i = 0; i < frames.frameCount(); ++i) {
            QImage frame = frames.frame(i);
            applyDithering(frame, Dithering::Ordered);
            benchmark::DoNotOptimize(frame.constBits());
        }
    }
}
BENCHMARK(BM_TextAllFrames)
    ->ArgName("motion")
    ->Arg(int(TextStyle::Motion::ScrollLeft))
    ->Arg(int(TextStyle::Motion::TypeOn))
    ->Unit(benchmark::kMillisecond);

/// One fade frame: two placed pictures mixed in linear light.
void BM_LinearLightMix(benchmark::State &state)
{
    const QImage from = noiseFrame(1), to = noiseFrame(2);
    for (auto _ : state) {
        const QImage mixed = mixInLinearLight(from, to, 0.5);
        benchmark::DoNotOptimize(mixed.constBits());
    }
}
BENCHMARK(BM_LinearLightMix)->Unit(benchmark::kMicrosecond);

/// The 30 frames of three pictures held 6 and faded over 4, dithered.
void BM_SlideshowFrames(benchmark::State &state)
{
    const Slideshow show({noiseFrame(1), noiseFrame(2), noiseFrame(3)}, 6, 4);
    for (auto _ : state) {
        std::vector<QImage> frames = show.frames();
        for (QImage &frame : frames)
            applyDithering(frame, Dithering::Ordered);
        benchmark::DoNotOptimize(frames.data());
    }
}
BENCHMARK(BM_SlideshowFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a QGuiApplication; the offscreen platform needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
