// Stepping through a long animated WebP picture: a step forward over frames
// not read before, a step back and a jump to a random frame once every frame
// has been reached, beside reading again from the first picture with Qt's
// WebP reader (what a step back cost before canvases were kept).
//
// The animations (testsrc2, 256 x 144 in 3000 frames and 640 x 360 in 1000,
// lossy, as FFmpeg's libwebp_anim encoder makes them) are made with the ffmpeg
// command on first use and kept in the build folder. Each benchmark also reports the median and the
// largest single step.

#include "movie/animatedpicture.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using vistrel::AnimatedPicture;

namespace {

/// An animation the benchmarks step through.
struct Animation {
    const char *name;
    const char *size;
    int frames;
};
constexpr Animation Animations[] = {
    {"long.webp", "256x144", 3000}, // every other canvas kept
    {"wide.webp", "640x360", 1000}, // one canvas in four kept
};

/// Path of animation @p which, made on first use; empty when ffmpeg could not make it.
QString animationPath(int which)
{
    const Animation &animation = Animations[which];
    const QDir dir(QStringLiteral(VISTREL_BENCH_MOVIES));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(QLatin1String(animation.name));
    if (QFile::exists(path))
        return path;
    const QString partial = dir.filePath(QStringLiteral("making-") + QLatin1String(animation.name));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=size=%1:rate=25").arg(QLatin1String(animation.size)), "-frames:v",
                  QString::number(animation.frames), "-c:v", "libwebp_anim", "-loop", "0", "-f", "webp",
                  partial});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0 || !QFile::rename(partial, path)) {
        std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(path));
        return QString();
    }
    return path;
}

/// Times each call of @p step (given the iteration's number) and reports the median and the largest.
template <typename Step> void timeSteps(benchmark::State &state, Step step)
{
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const QImage frame = step(n++);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(frame.constBits());
        if (frame.isNull()) {
            state.SkipWithError("a frame could not be read");
            return;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["max_ms"] = times.back();
    }
}

/// The animation opened with every frame reached once, in order.
std::unique_ptr<AnimatedPicture> readThrough(const QString &path)
{
    auto picture = std::make_unique<AnimatedPicture>(path);
    for (int i = 0; i < picture->frameCount(); ++i)
        picture->frame(i);
    return picture;
}

// Each benchmark takes the animation's number as its argument; a step forward or
// back takes every frame once.

void BM_StepForward(benchmark::State &state)
{
    const QString path = animationPath(int(state.range(0)));
    if (path.isEmpty())
        return state.SkipWithError("no animation");
    AnimatedPicture picture(path);
    state.counters["interval"] = picture.checkpointInterval();
    timeSteps(state, [&](int n) { return picture.frame(1 + n % (picture.frameCount() - 1)); });
}
BENCHMARK(BM_StepForward)->Arg(0)->Iterations(2999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepForward)->Arg(1)->Iterations(999)->Unit(benchmark::kMillisecond);

void BM_StepBack(benchmark::State &state)
{
    const QString path = animationPath(int(state.range(0)));
    if (path.isEmpty())
        return state.SkipWithError("no animation");
    const auto picture = readThrough(path);
    const int last = picture->frameCount() - 1;
    timeSteps(state, [&](int n) { return picture->frame(last - 1 - n % last); });
}
BENCHMARK(BM_StepBack)->Arg(0)->Iterations(2999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepBack)->Arg(1)->Iterations(999)->Unit(benchmark::kMillisecond);

void BM_Jump(benchmark::State &state)
{
    const QString path = animationPath(int(state.range(0)));
    if (path.isEmpty())
        return state.SkipWithError("no animation");
    const auto picture = readThrough(path);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyFrame(0, picture->frameCount() - 1);
    timeSteps(state, [&](int) { return picture->frame(anyFrame(random)); });
}
BENCHMARK(BM_Jump)->Arg(0)->Arg(1)->Iterations(1000)->Unit(benchmark::kMillisecond);

/// A step back to the middle frame as it was: Qt's reader read again from the first picture.
void BM_StepBackFromTheStart(benchmark::State &state)
{
    const Animation &animation = Animations[state.range(0)];
    const QString path = animationPath(int(state.range(0)));
    if (path.isEmpty())
        return state.SkipWithError("no animation");
    timeSteps(state, [&](int) {
        QImageReader reader(path, "webp");
        QImage image;
        for (int i = 0; i <= animation.frames / 2; ++i)
            image = reader.read();
        return image;
    });
}
BENCHMARK(BM_StepBackFromTheStart)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
