// Dithering a 256 x 64 frame with each method: the time it takes, and how
// close the frame stays to its 24-bit source.
//
// Counters:
//   local_err  mean over every 4 x 4 window and channel of the difference
//              between the window's average in the frame and in the source,
//              in 8-bit steps (what the eye sees from a distance)
//   pixel_err  mean difference of single channel values, in 8-bit steps
//   changed_px pixels that differ between consecutive frames of a movie range
//              of a still scene, averaged over the range
//
// The frames are a smooth gradient made here and a photograph from the test
// corpus beside the clone (../shared/corpus/libjpeg-turbo/testimages/testorig.jpg),
// cut as the command line's placement would cut it. The movies of the still
// scene are made from that photograph with the ffmpeg command: one without
// coding noise (uncompressed), one with it (MPEG-4).

#include "format/dither.h"
#include "imaging/cropgeometry.h"
#include "imaging/picturefile.h"
#include "movie/moviereader.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using vistrel::Dithering;

constexpr QSize FrameSize(256, 64);
constexpr int RangeFrames = 12;

const QString PhotoPath = QStringLiteral(VISTREL_CORPUS_DIR "/libjpeg-turbo/testimages/testorig.jpg");

/// Red and green rise slowly across the frame, blue down it: steps of a
/// fraction of a level between neighbours, where rounding shows bands.
QImage smoothGradient()
{
    QImage image(FrameSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(40 + 40 * x / 255, 120 + 30 * x / 255 + 20 * y / 63, 200 - 50 * y / 63);
    }
    return image;
}

/// Where the photograph goes: the full frame width, height in proportion, centred.
QRect photoPlacement(QSize photo)
{
    const int height = FrameSize.width() * photo.height() / photo.width();
    return QRect(0, (FrameSize.height() - height) / 2, FrameSize.width(), height);
}

/// The photograph cut to a frame; null when the corpus is not beside the clone.
const QImage &photoFrame()
{
    static const QImage frame = [] {
        const QImage photo = vistrel::loadPictureFile(PhotoPath);
        if (photo.isNull())
            return QImage();
        return vistrel::CropGeometry::placeOnFrame(photo, photoPlacement(photo.size()), FrameSize);
    }();
    return frame;
}

/// Mean absolute difference of the channels of @p a and @p b averaged over
/// @p window x @p window squares at every position.
double windowError(const QImage &a, const QImage &b, int window)
{
    const int w = a.width(), h = a.height();
    double total = 0;
    qint64 count = 0;
    for (int y = 0; y + window <= h; ++y) {
        for (int x = 0; x + window <= w; ++x) {
            int diff[3] = {0, 0, 0};
            for (int dy = 0; dy < window; ++dy) {
                const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y + dy));
                const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y + dy));
                for (int dx = x; dx < x + window; ++dx) {
                    diff[0] += qRed(la[dx]) - qRed(lb[dx]);
                    diff[1] += qGreen(la[dx]) - qGreen(lb[dx]);
                    diff[2] += qBlue(la[dx]) - qBlue(lb[dx]);
                }
            }
            for (int d : diff)
                total += std::abs(d) / double(window * window);
            count += 3;
        }
    }
    return total / double(count);
}

int changedPixels(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            changed += la[x] != lb[x] ? 1 : 0;
    }
    return changed;
}

const char *methodName(Dithering method)
{
    switch (method) {
    case Dithering::Ordered:
        return "ordered";
    case Dithering::Diffusion:
        return "diffusion";
    case Dithering::None:
        break;
    }
    return "none";
}

void ditherFrame(benchmark::State &state, const QImage &source)
{
    const auto method = Dithering(state.range(0));
    if (source.isNull()) {
        state.SkipWithError("the photograph is not beside the clone");
        return;
    }
    QImage frame;
    for (auto _ : state) {
        frame = source.copy();
        vistrel::applyDithering(frame, method);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel(methodName(method));
    state.counters["local_err"] = windowError(frame, source, 4);
    state.counters["pixel_err"] = windowError(frame, source, 1);
}

void BM_DitherGradient(benchmark::State &state)
{
    ditherFrame(state, smoothGradient());
}
BENCHMARK(BM_DitherGradient)->ArgName("method")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_DitherPhoto(benchmark::State &state)
{
    ditherFrame(state, photoFrame());
}
BENCHMARK(BM_DitherPhoto)->ArgName("method")->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

/// A movie of the photograph standing still, made on first use; empty when ffmpeg failed.
QString stillMovie(bool lossy)
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString paths[2];
    QString &path = paths[lossy ? 1 : 0];
    if (!path.isEmpty() || !QFileInfo::exists(PhotoPath))
        return path;
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    const QString file = QDir(dir->path()).filePath(lossy ? "still-mpeg4.avi" : "still-raw.avi");
    QStringList codec = lossy ? QStringList{"-c:v", "mpeg4", "-q:v", "5", "-g", "100", "-bf", "0"}
                              : QStringList{"-c:v", "rawvideo", "-pix_fmt", "bgr24"};
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-v", "error", "-y", "-loop", "1", "-i", PhotoPath, "-vf",
                             "scale=320:208", "-frames:v", QString::number(RangeFrames)} +
                     codec + QStringList{file});
    if (ffmpeg.waitForFinished(120000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
        ffmpeg.exitCode() == 0)
        path = file;
    else
        std::fprintf(stderr, "ffmpeg could not make the still movie\n");
    return path;
}

/// A movie range of a still scene cut and dithered frame by frame, as the
/// command line and Apply do; second argument 0 without coding noise, 1 with.
void BM_StillMovieRange(benchmark::State &state)
{
    const auto method = Dithering(state.range(0));
    const QString path = stillMovie(state.range(1) != 0);
    vistrel::MovieReader movie;
    if (path.isEmpty() || !movie.open(path) || movie.frameCount() < RangeFrames) {
        state.SkipWithError("still movie not available");
        return;
    }
    bool failed = false;
    std::vector<QImage> frames;
    for (auto _ : state) {
        frames.clear();
        for (int i = 0; i < RangeFrames; ++i) {
            QImage frame = vistrel::CropGeometry::placeOnFrame(movie.frame(i),
                                                               photoPlacement(QSize(320, 208)), FrameSize);
            failed = failed || !movie.errors().isEmpty();
            vistrel::applyDithering(frame, method);
            frames.push_back(frame);
        }
        benchmark::DoNotOptimize(frames.data());
    }
    if (failed) {
        state.SkipWithError("the reader reported a failure");
        return;
    }
    qint64 changed = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        changed += changedPixels(frames[i - 1], frames[i]);
    state.SetLabel(QStringLiteral("%1, %2")
                       .arg(methodName(method), state.range(1) ? "MPEG-4" : "uncompressed")
                       .toStdString());
    state.counters["changed_px"] = double(changed) / double(frames.size() - 1);
}
BENCHMARK(BM_StillMovieRange)
    ->ArgNames({"method", "lossy"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
