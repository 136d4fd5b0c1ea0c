#include "export/animationwriter.h"

#include "export/framepalette.h"
#include "format/devicecolours.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cstring>
#include <map>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vistrel {

namespace {

constexpr int IoBufferSize = 64 * 1024;

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// FFmpeg writes through these into the QSaveFile.
int writeToFile(void *opaque, uint8_t *data, int size)
{
    auto *file = static_cast<QSaveFile *>(opaque);
    return file->write(reinterpret_cast<const char *>(data), size) == size ? size : AVERROR(EIO);
}

int64_t seekInFile(void *opaque, int64_t offset, int whence)
{
    auto *file = static_cast<QSaveFile *>(opaque);
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return file->size();
    qint64 target = offset;
    if (whence == SEEK_CUR)
        target += file->pos();
    else if (whence == SEEK_END)
        target += file->size();
    else if (whence != SEEK_SET)
        return AVERROR(EINVAL);
    return file->seek(target) ? target : AVERROR(EIO);
}

/// Rows of @p source (width x height elements of T) with every element enlarged to scale x scale.
template <typename T>
void enlargeRows(const T *source, qsizetype sourceStride, int width, int height, int scale, T *target,
                 qsizetype targetStride)
{
    for (int y = 0; y < height; ++y) {
        const T *in = reinterpret_cast<const T *>(reinterpret_cast<const char *>(source) + y * sourceStride);
        T *first = reinterpret_cast<T *>(reinterpret_cast<char *>(target) + y * scale * targetStride);
        T *out = first;
        for (int x = 0; x < width; ++x) {
            for (int k = 0; k < scale; ++k)
                *out++ = in[x];
        }
        for (int k = 1; k < scale; ++k)
            std::memcpy(reinterpret_cast<char *>(first) + k * targetStride, first,
                        sizeof(T) * size_t(width) * size_t(scale));
    }
}

/// The FFmpeg objects of one write, released together.
struct Encoder {
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *convert = nullptr;
    /// Duration of the frame starting at each timestamp, in the codec's time base.
    std::map<int64_t, int64_t> durations;

    ~Encoder()
    {
        sws_freeContext(convert);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb) {
                av_freep(&format->pb->buffer);
                avio_context_free(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    /// Takes every packet the encoder has ready and hands it to the muxer.
    int drain()
    {
        for (;;) {
            int ret = avcodec_receive_packet(codec, packet);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return 0;
            if (ret < 0)
                return ret;
            if (const auto found = durations.find(packet->pts); found != durations.end())
                packet->duration = found->second;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ret = av_interleaved_write_frame(format, packet);
            if (ret < 0)
                return ret;
        }
    }
};

} // namespace

QString AnimationWriter::progressText()
{
    return QStringLiteral("Exporting animation...");
}

std::optional<AnimationFormat> AnimationWriter::formatForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif"))
        return AnimationFormat::Gif;
    if (suffix == QLatin1String("webp"))
        return AnimationFormat::WebP;
    if (suffix == QLatin1String("mp4"))
        return AnimationFormat::Mp4;
    return std::nullopt;
}

int AnimationWriter::defaultScale(AnimationFormat format)
{
    return format == AnimationFormat::Mp4 ? 4 : 1;
}

const char *AnimationWriter::encoderName(AnimationFormat format)
{
    switch (format) {
    case AnimationFormat::Gif:
        return "gif";
    case AnimationFormat::WebP:
        return "libwebp_anim";
    case AnimationFormat::Mp4:
        return "libx264";
    }
    return "";
}

AnimationWriter::AnimationWriter(AnimationFormat format)
    : chosenFormat(format), enlargement(defaultScale(format))
{
}

bool AnimationWriter::setScale(int value)
{
    if (value < 1 || value > MaxScale)
        return false;
    enlargement = value;
    return true;
}

bool AnimationWriter::fail(const QString &text)
{
    error = text;
    return false;
}

bool AnimationWriter::write(const KbmFile &document, const QString &path)
{
    std::vector<QImage> frames;
    frames.reserve(size_t(document.frames().count()));
    for (int i = 0; i < document.frames().count(); ++i)
        frames.push_back(document.frames().at(i));
    return write(frames, document.interval(), path);
}

namespace {

/// The shape of one write: sizes, timing and the format's choices.
struct Plan {
    AnimationFormat format;
    QSize size;   ///< frame size before enlarging
    int scale;    ///< enlargement
    int count;    ///< frames written
    int duration; ///< milliseconds each frame is shown
    int width() const { return size.width() * scale; }
    int height() const { return size.height() * scale; }
    bool gif() const { return format == AnimationFormat::Gif; }
    /// Timestamps in the codec's time base: hundredths of a second for GIF, else milliseconds.
    AVRational timeBase() const { return gif() ? AVRational{1, 100} : AVRational{1, 1000}; }
    /// Start of frame @p i in the time base; GIF starts are rounded to the nearest hundredth.
    int64_t startOf(int64_t i) const { return gif() ? std::max(i, (i * duration + 5) / 10) : i * duration; }
};

/// The muxer writing into @p file through FFmpeg's custom I/O; an error text, empty on success.
QString openOutput(Encoder &enc, const Plan &plan, QSaveFile &file)
{
    const char *muxer = plan.gif() ? "gif" : plan.format == AnimationFormat::WebP ? "webp" : "mp4";
    const int ret = avformat_alloc_output_context2(&enc.format, nullptr, muxer, nullptr);
    if (ret < 0)
        return ffmpegError(ret);
    auto *ioBuffer = static_cast<unsigned char *>(av_malloc(IoBufferSize));
    if (!ioBuffer)
        return ffmpegError(AVERROR(ENOMEM));
    enc.format->pb = avio_alloc_context(ioBuffer, IoBufferSize, 1, &file, nullptr, writeToFile, seekInFile);
    if (!enc.format->pb) {
        av_free(ioBuffer);
        return ffmpegError(AVERROR(ENOMEM));
    }
    enc.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    return QString();
}

/// The encoder @p codecType set up for @p plan; an error text, empty on success.
QString openCodec(Encoder &enc, const Plan &plan, const AVCodec *codecType)
{
    enc.codec = avcodec_alloc_context3(codecType);
    enc.frame = av_frame_alloc();
    enc.packet = av_packet_alloc();
    if (!enc.codec || !enc.frame || !enc.packet)
        return ffmpegError(AVERROR(ENOMEM));
    enc.codec->width = plan.width();
    enc.codec->height = plan.height();
    enc.codec->time_base = plan.timeBase();
    enc.codec->framerate = AVRational{1000, plan.duration};
    enc.codec->sample_aspect_ratio = AVRational{1, 1};
    AVDictionary *options = nullptr;
    switch (plan.format) {
    case AnimationFormat::Gif:
        enc.codec->pix_fmt = AV_PIX_FMT_PAL8;
        // Whole frames: cutting to the changed part compares table indexes, which mean other
        // colours once the next frame has a table of its own.
        av_dict_set(&options, "gifflags", "0", 0);
        break;
    case AnimationFormat::WebP:
        enc.codec->pix_fmt = AV_PIX_FMT_RGB32;
        av_dict_set(&options, "lossless", "1", 0);
        break;
    case AnimationFormat::Mp4:
        enc.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        enc.codec->color_range = AVCOL_RANGE_MPEG;
        enc.codec->colorspace = AVCOL_SPC_SMPTE170M;
        av_dict_set(&options, "crf", "16", 0);
        av_dict_set(&options, "preset", "medium", 0);
        break;
    }
    if (enc.format->oformat->flags & AVFMT_GLOBALHEADER)
        enc.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The encoders' notes (libx264's settings and statistics) would reach the terminal on every
    // export: one level lower they stay out, while warnings and errors still come through.
    enc.codec->log_level_offset = AV_LOG_VERBOSE - AV_LOG_INFO;
    const int ret = avcodec_open2(enc.codec, codecType, &options);
    av_dict_free(&options);
    return ret < 0 ? ffmpegError(ret) : QString();
}

/// The stream and the file's header; an error text, empty on success.
QString writeHeader(Encoder &enc, const Plan &plan)
{
    enc.stream = avformat_new_stream(enc.format, nullptr);
    if (!enc.stream)
        return ffmpegError(AVERROR(ENOMEM));
    enc.stream->time_base = plan.timeBase();
    enc.stream->avg_frame_rate = enc.codec->framerate;
    int ret = avcodec_parameters_from_context(enc.stream->codecpar, enc.codec);
    AVDictionary *muxerOptions = nullptr;
    if (plan.gif()) {
        // The muxer takes each delay from the next frame's start; the last one is said here.
        av_dict_set_int(&muxerOptions, "final_delay", plan.startOf(plan.count) - plan.startOf(plan.count - 1),
                        0);
    }
    // Both animation formats play for ever, as the display does.
    if (plan.format != AnimationFormat::Mp4)
        av_dict_set_int(&muxerOptions, "loop", 0, 0);
    if (ret >= 0)
        ret = avformat_write_header(enc.format, &muxerOptions);
    av_dict_free(&muxerOptions);
    return ret < 0 ? ffmpegError(ret) : QString();
}

/// The frame buffer, the enlarged picture and the colour conversion the frames pass through.
QString prepareFrames(Encoder &enc, const Plan &plan, QImage &enlarged)
{
    enc.frame->format = enc.codec->pix_fmt;
    enc.frame->width = plan.width();
    enc.frame->height = plan.height();
    if (const int ret = av_frame_get_buffer(enc.frame, 0); ret < 0)
        return ffmpegError(ret);
    if (!plan.gif()) {
        enlarged = QImage(plan.width(), plan.height(), QImage::Format_RGB32);
        if (enlarged.isNull())
            return ffmpegError(AVERROR(ENOMEM));
    }
    if (plan.format == AnimationFormat::Mp4) {
        enc.convert = sws_getContext(plan.width(), plan.height(), AV_PIX_FMT_RGB32, plan.width(),
                                     plan.height(), AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
        if (!enc.convert)
            return QStringLiteral("the colour conversion could not be set up");
    }
    return QString();
}

/// Puts @p shown (device colours) enlarged into the encoder's frame.
void fillFrame(Encoder &enc, const Plan &plan, const QImage &shown, QImage &enlarged)
{
    const QSize size = plan.size;
    if (plan.gif()) {
        const FramePalette palette(shown);
        const std::vector<quint8> indexes = palette.indexes(shown);
        enlargeRows(indexes.data(), size.width(), size.width(), size.height(), plan.scale, enc.frame->data[0],
                    enc.frame->linesize[0]);
        auto *table = reinterpret_cast<uint32_t *>(enc.frame->data[1]);
        const std::vector<QRgb> &colours = palette.colours();
        for (int k = 0; k < FramePalette::MaxColours; ++k)
            table[k] = k < int(colours.size()) ? colours[size_t(k)] : colours.front();
        return;
    }
    enlargeRows(reinterpret_cast<const QRgb *>(shown.constBits()), shown.bytesPerLine(), size.width(),
                size.height(), plan.scale, reinterpret_cast<QRgb *>(enlarged.bits()),
                enlarged.bytesPerLine());
    if (plan.format == AnimationFormat::WebP) {
        for (int y = 0; y < plan.height(); ++y)
            std::memcpy(enc.frame->data[0] + y * enc.frame->linesize[0], enlarged.constScanLine(y),
                        size_t(plan.width()) * 4);
    } else {
        const uint8_t *source[1] = {enlarged.constBits()};
        const int sourceStride[1] = {int(enlarged.bytesPerLine())};
        sws_scale(enc.convert, source, sourceStride, 0, plan.height(), enc.frame->data, enc.frame->linesize);
    }
}

} // namespace

bool AnimationWriter::write(const std::vector<QImage> &frames, int interval, const QString &path)
{
    error.clear();
    if (frames.empty())
        return fail(QStringLiteral("there are no frames to write"));
    if (interval < 0)
        return fail(QStringLiteral("the interval %1 is negative").arg(interval));
    const QSize size = frames.front().size();
    for (const QImage &frame : frames) {
        if (frame.isNull() || frame.size() != size)
            return fail(QStringLiteral("the frames differ in size"));
    }
    // With no interval the display stays on the first frame.
    const Plan plan{chosenFormat, size, enlargement, interval == 0 ? 1 : int(frames.size()),
                    interval == 0 ? StillDuration : interval};

    const AVCodec *codecType = avcodec_find_encoder_by_name(encoderName(chosenFormat));
    if (!codecType)
        return fail(
            QStringLiteral("this FFmpeg has no %1 encoder").arg(QLatin1String(encoderName(chosenFormat))));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    Encoder enc;
    QImage enlarged;
    if (QString problem = openOutput(enc, plan, file); !problem.isEmpty())
        return fail(problem);
    if (QString problem = openCodec(enc, plan, codecType); !problem.isEmpty())
        return fail(problem);
    if (QString problem = writeHeader(enc, plan); !problem.isEmpty())
        return fail(problem);
    if (QString problem = prepareFrames(enc, plan, enlarged); !problem.isEmpty())
        return fail(problem);

    int ret = 0;
    for (int i = 0; i < plan.count; ++i) {
        const QImage shown = toDeviceColours(frames[size_t(i)]);
        if (shown.isNull())
            return fail(ffmpegError(AVERROR(ENOMEM)));
        if ((ret = av_frame_make_writable(enc.frame)) < 0)
            return fail(ffmpegError(ret));
        fillFrame(enc, plan, shown, enlarged);
        enc.frame->pts = plan.startOf(i);
        enc.durations[enc.frame->pts] = plan.startOf(i + 1) - plan.startOf(i);
        if ((ret = avcodec_send_frame(enc.codec, enc.frame)) < 0 || (ret = enc.drain()) < 0)
            return fail(ffmpegError(ret));
        if (onProgress)
            onProgress(i + 1, plan.count, progressText());
    }
    if ((ret = avcodec_send_frame(enc.codec, nullptr)) < 0 || (ret = enc.drain()) < 0 ||
        (ret = av_write_trailer(enc.format)) < 0)
        return fail(ffmpegError(ret));
    avio_flush(enc.format->pb);
    if (enc.format->pb->error < 0)
        return fail(ffmpegError(enc.format->pb->error));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

} // namespace vistrel
