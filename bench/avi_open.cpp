// Opening a one-hour movie through MovieReader beside `ffprobe` of the same file.
//
// The movies (160 x 120, 25 frames per second, one hour: 90,000 frames) are
// made with the ffmpeg command on first use and kept in the build folder:
// Motion JPEG in AVI and MPEG-4 part 2 with B-frames in MP4 (both opened from
// their index), and the MP4's stream copied into Matroska, whose cues hold
// only keyframes, so that it is read through once.

#include "movie/moviereader.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int Seconds = 3600;
constexpr int Rate = 25;

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(3600 * 1000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

/// Path of the hour-long movie @p name ("hour.avi", "hour.mp4", "hour.mkv"), made on first use.
QString movie(const QString &name)
{
    static std::map<QString, QString> made;
    if (const auto found = made.find(name); found != made.end())
        return found->second;
    const QDir dir(QStringLiteral(VISTREL_BENCH_MOVIES));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(name);
    if (!QFile::exists(path)) {
        const QString partial = dir.filePath(QStringLiteral("making-") + name);
        const QStringList source{
            "-nostdin", "-v",
            "error",    "-y",
            "-f",       "lavfi",
            "-i",       QStringLiteral("testsrc2=size=160x120:rate=%1:duration=%2").arg(Rate).arg(Seconds)};
        bool ok = false;
        if (name.endsWith(QLatin1String(".avi")))
            ok = run("ffmpeg", source + QStringList{"-c:v", "mjpeg", "-q:v", "5", "-f", "avi", partial});
        else if (name.endsWith(QLatin1String(".mp4")))
            ok = run("ffmpeg", source + QStringList{"-c:v", "mpeg4", "-q:v", "5", "-bf", "2", "-g", "250",
                                                    "-f", "mp4", partial});
        else
            ok = run("ffmpeg", {"-nostdin", "-v", "error", "-y", "-i", movie(QStringLiteral("hour.mp4")),
                                "-c", "copy", "-f", "matroska", partial});
        if (!ok || !QFile::rename(partial, path)) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(path));
            return made[name] = QString();
        }
    }
    return made[name] = path;
}

const char *const Names[] = {"hour.avi", "hour.mp4", "hour.mkv"};

/// Open, then the middle frame, as the Add Picture dialog shows a movie.
void BM_Open(benchmark::State &state)
{
    const QString path = movie(QLatin1String(Names[state.range(0)]));
    state.SetLabel(Names[state.range(0)]);
    if (path.isEmpty()) {
        state.SkipWithError("movie not available");
        return;
    }
    for (auto _ : state) {
        vistrel::MovieReader avi;
        if (!avi.open(path)) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(avi.frameCount());
        if (avi.frameCount() != Seconds * Rate)
            state.SkipWithError("wrong frame count");
    }
}
BENCHMARK(BM_Open)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// Open and show the frame in the middle of the movie.
void BM_OpenAndMiddleFrame(benchmark::State &state)
{
    const QString path = movie(QLatin1String(Names[state.range(0)]));
    state.SetLabel(Names[state.range(0)]);
    if (path.isEmpty()) {
        state.SkipWithError("movie not available");
        return;
    }
    bool failed = false;
    for (auto _ : state) {
        vistrel::MovieReader avi;
        if (!avi.open(path)) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(avi.frame(avi.frameCount() / 2).constBits());
        failed = failed || !avi.errors().isEmpty();
    }
    if (failed)
        state.SkipWithError("the reader reported a failure");
}
BENCHMARK(BM_OpenAndMiddleFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// `ffprobe` of the same file: a process that opens it and prints its video stream.
void BM_Ffprobe(benchmark::State &state)
{
    const QString path = movie(QLatin1String(Names[state.range(0)]));
    state.SetLabel(Names[state.range(0)]);
    if (path.isEmpty()) {
        state.SkipWithError("movie not available");
        return;
    }
    for (auto _ : state) {
        if (!run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_streams", path}))
            state.SkipWithError("ffprobe failed");
    }
}
BENCHMARK(BM_Ffprobe)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
