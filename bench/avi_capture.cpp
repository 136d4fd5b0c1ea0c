// Capturing a range of movie frames through MovieReader beside FFmpeg's bare
// decoding of the same frames, placing them over a KBM frame on one thread and
// on two, and random access by index.
//
// The movie (640 x 480 MPEG-4 with B-frames, 250 frames) is made with the
// ffmpeg command in a temporary folder when the program starts.

#include "imaging/framecapture.h"
#include "movie/moviereader.h"
#include "movie/rangecapture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int MovieFrames = 250;
constexpr int CaptureFrames = 201;

/// Path of the benchmark movie, made on first use; empty when ffmpeg failed.
const QString &moviePath()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString file = QDir(dir->path()).filePath(QStringLiteral("bench.avi"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25",
                      "-frames:v", QString::number(MovieFrames), "-c:v", "mpeg4", "-q:v", "4", "-bf", "2",
                      "-g", "100", file});
        if (ffmpeg.waitForFinished(300000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
            ffmpeg.exitCode() == 0)
            path = file;
        else
            std::fprintf(stderr, "ffmpeg could not make the benchmark movie\n");
    }
    return path;
}

void BM_CaptureRange(benchmark::State &state)
{
    vistrel::MovieReader movie;
    if (moviePath().isEmpty() || !movie.open(moviePath())) {
        state.SkipWithError("movie not available");
        return;
    }
    bool failed = false;
    const bool keep = state.range(0) != 0;
    for (auto _ : state) {
        // As the Add Picture dialog does: each movie frame is fetched, a frame
        // bitmap of the document's size is cut from it and kept, and the movie
        // frame is let go. Without keeping, only the reader is measured.
        std::vector<QImage> frames;
        frames.reserve(CaptureFrames);
        bool missing = false;
        for (int i = 0; i < CaptureFrames; ++i) {
            const QImage image = movie.frame(i);
            missing = missing || image.isNull();
            failed = failed || !movie.errors().isEmpty();
            if (keep)
                frames.push_back(image.copy(100, 100, 256, 64));
            benchmark::DoNotOptimize(image.constBits());
        }
        benchmark::DoNotOptimize(frames.data());
        if (missing)
            state.SkipWithError("frame missing");
    }
    if (failed)
        state.SkipWithError("the reader reported a failure");
    state.SetItemsProcessed(state.iterations() * CaptureFrames);
}
BENCHMARK(BM_CaptureRange)->ArgName("keep")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

/// Frames placed over a KBM frame, adjusted and dithered as make and Apply
/// capture them: one after another on one thread, beside RangeCapture's
/// decoding on one thread and the rest on another.
void BM_PlacedRange(benchmark::State &state)
{
    vistrel::MovieReader movie;
    if (moviePath().isEmpty() || !movie.open(moviePath())) {
        state.SkipWithError("movie not available");
        return;
    }
    const bool overlapped = state.range(0) != 0;
    const QRect placement(-64, -16, 384, 288);
    const QSize frameSize(256, 64);
    QList<int> chosen;
    for (int i = 0; i < CaptureFrames; ++i)
        chosen << i;
    for (auto _ : state) {
        std::vector<QImage> frames;
        if (overlapped) {
            const auto decode = [&movie](int index, QList<vistrel::MovieError> &errors) {
                vistrel::DecodedFrame frame = movie.decodedFrame(index);
                errors = movie.errors();
                return frame;
            };
            vistrel::RangeCapture::Settings settings;
            settings.placement = placement;
            settings.frameSize = frameSize;
            settings.dithering = vistrel::Dithering::Ordered;
            vistrel::RangeCapture capture(decode, chosen, settings);
            while (!capture.atEnd())
                capture.takeFrame(std::chrono::seconds(1));
            frames = capture.finishedFrames();
        } else {
            for (const int index : chosen)
                frames.push_back(vistrel::FrameCapture::capture(movie.frame(index), placement, frameSize,
                                                                vistrel::Dithering::Ordered)
                                     .frame());
        }
        if (frames.size() != size_t(CaptureFrames)) {
            state.SkipWithError("frames missing");
            break;
        }
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetItemsProcessed(state.iterations() * CaptureFrames);
}
BENCHMARK(BM_PlacedRange)->ArgName("overlapped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// FFmpeg alone: demux and decode the first frames; with @p convert also
/// turn each into 32-bit RGB in one reused buffer.
void bareDecode(benchmark::State &state, bool convert)
{
    if (moviePath().isEmpty()) {
        state.SkipWithError("movie not available");
        return;
    }
    const QByteArray path = moviePath().toUtf8();
    for (auto _ : state) {
        AVFormatContext *format = nullptr;
        if (avformat_open_input(&format, path.constData(), nullptr, nullptr) < 0) {
            state.SkipWithError("open failed");
            return;
        }
        avformat_find_stream_info(format, nullptr);
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec *codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext *decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        decoder->thread_count = 1;
        avcodec_open2(decoder, codec, nullptr);
        AVPacket *packet = av_packet_alloc();
        AVFrame *frame = av_frame_alloc();
        SwsContext *scaler = nullptr;
        std::vector<uint8_t> rgb;
        int decoded = 0;
        bool ended = false;
        while (decoded < CaptureFrames) {
            const int received = avcodec_receive_frame(decoder, frame);
            if (received == 0) {
                if (convert) {
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                                  AVPixelFormat(frame->format), frame->width, frame->height,
                                                  AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    rgb.resize(size_t(frame->width) * frame->height * 4);
                    uint8_t *planes[4] = {rgb.data(), nullptr, nullptr, nullptr};
                    int strides[4] = {frame->width * 4, 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                }
                ++decoded;
                av_frame_unref(frame);
                continue;
            }
            if (received != AVERROR(EAGAIN) || ended)
                break;
            if (av_read_frame(format, packet) < 0) {
                ended = true;
                avcodec_send_packet(decoder, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
        }
        benchmark::DoNotOptimize(decoded);
        if (decoded != CaptureFrames)
            state.SkipWithError("too few frames");
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
    }
    state.SetItemsProcessed(state.iterations() * CaptureFrames);
}

void BM_BareDecode(benchmark::State &state)
{
    bareDecode(state, false);
}
BENCHMARK(BM_BareDecode)->Unit(benchmark::kMillisecond);

void BM_BareDecodeAndConvert(benchmark::State &state)
{
    bareDecode(state, true);
}
BENCHMARK(BM_BareDecodeAndConvert)->Unit(benchmark::kMillisecond);

/// Open with its index scan, as the Add Picture dialog does once per movie.
void BM_Open(benchmark::State &state)
{
    for (auto _ : state) {
        vistrel::MovieReader movie;
        if (moviePath().isEmpty() || !movie.open(moviePath())) {
            state.SkipWithError("movie not available");
            break;
        }
        benchmark::DoNotOptimize(movie.frameCount());
    }
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

/// 50 frames at random indexes, as a user dragging the slider.
void BM_RandomAccess(benchmark::State &state)
{
    vistrel::MovieReader movie;
    if (moviePath().isEmpty() || !movie.open(moviePath())) {
        state.SkipWithError("movie not available");
        return;
    }
    bool failed = false;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, MovieFrames - 1);
    std::vector<int> indexes(50);
    for (int &index : indexes)
        index = pick(random);
    for (auto _ : state) {
        for (const int index : indexes) {
            benchmark::DoNotOptimize(movie.frame(index));
            failed = failed || !movie.errors().isEmpty();
        }
    }
    if (failed)
        state.SkipWithError("the reader reported a failure");
    state.SetItemsProcessed(state.iterations() * int64_t(indexes.size()));
}
BENCHMARK(BM_RandomAccess)->Unit(benchmark::kMillisecond);

} // namespace
