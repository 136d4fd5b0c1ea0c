#include "imaging/ffmpegpicture.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vistrel {

namespace {

/// A format read through FFmpeg: the demuxer whose probe knows its content, its decoder, its names.
struct Format {
    const char *demuxer; ///< nullptr for TGA, which only its name tells
    AVCodecID codec;
    const char *description;
    const char *patterns; ///< separated by spaces; the first suffixes are the TGA names
};

constexpr Format Formats[] = {
    {"pcx_pipe", AV_CODEC_ID_PCX, "PCX Image", "*.pcx"},
    {nullptr, AV_CODEC_ID_TARGA, "TGA Image", "*.tga *.targa *.icb *.vda *.vst"},
    {"sgi_pipe", AV_CODEC_ID_SGI, "SGI Image", "*.sgi *.rgb *.rgba *.bw"},
    {"sunrast_pipe", AV_CODEC_ID_SUNRAST, "Sun Raster Image", "*.ras *.sun *.im1 *.im8 *.im24 *.im32"},
    {"xwd_pipe", AV_CODEC_ID_XWD, "X Window Dump", "*.xwd"},
    {"qoi_pipe", AV_CODEC_ID_QOI, "QOI Image", "*.qoi"},
    {"dpx_pipe", AV_CODEC_ID_DPX, "DPX Image", "*.dpx"},
};

struct CodecContextDeleter {
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct PacketDeleter {
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct ScalerDeleter {
    void operator()(SwsContext *scaler) const { sws_freeContext(scaler); }
};

QStringList patternsOf(const Format &format)
{
    return QString::fromLatin1(format.patterns).split(QLatin1Char(' '));
}

/// True when @p fileName ends in one of TGA's names.
bool namedTga(const QString &fileName)
{
    const QString suffix = QStringLiteral("*.") + QFileInfo(fileName).suffix().toLower();
    for (const Format &format : Formats)
        if (format.codec == AV_CODEC_ID_TARGA)
            return patternsOf(format).contains(suffix);
    return false;
}

/// True when @p head is a TGA header of a kind the decoder reads (colour-mapped, true colour or grey, plain
/// or RLE).
bool plausibleTgaHeader(const QByteArray &head)
{
    if (head.size() < 18)
        return false;
    const auto *b = reinterpret_cast<const uchar *>(head.constData());
    const int colourMapType = b[1], imageType = b[2], depth = b[16];
    const int width = qFromLittleEndian<quint16>(b + 12), height = qFromLittleEndian<quint16>(b + 14);
    const bool knownType = (imageType >= 1 && imageType <= 3) || (imageType >= 9 && imageType <= 11);
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colourMapType <= 1 && knownType && knownDepth && width > 0 && height > 0;
}

/// The decoder for the file starting with @p head named @p fileName; AV_CODEC_ID_NONE when none here takes
/// it.
AVCodecID codecFor(const QByteArray &head, const QString &fileName)
{
    // The probes read past the data they are given: the padding FFmpeg asks for follows, zeroed.
    QByteArray padded = head.left(FfmpegProbeBytes);
    const int size = int(padded.size());
    padded.append(QByteArray(AVPROBE_PADDING_SIZE, '\0'));
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = reinterpret_cast<unsigned char *>(padded.data());
    probe.buf_size = size;
    int score = 0;
    // Every demuxer probes; a file is taken only when one of the picture formats above wins.
    if (size > 0) {
        if (const AVInputFormat *found = av_probe_input_format3(&probe, 1, &score)) {
            for (const Format &format : Formats)
                if (format.demuxer && std::strcmp(found->name, format.demuxer) == 0)
                    return format.codec;
        }
    }
    if (namedTga(fileName) && plausibleTgaHeader(head))
        return AV_CODEC_ID_TARGA;
    return AV_CODEC_ID_NONE;
}

/// The decoded @p frame as Format_RGB32, or Format_ARGB32 when its pixel format has alpha.
QImage imageOf(const AVFrame *frame)
{
    const auto format = AVPixelFormat(frame->format);
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor)
        return QImage();
    const bool alpha = (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
    QImage image(frame->width, frame->height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    // Same size: every pixel converted on its own, chroma taken at full resolution.
    const std::unique_ptr<SwsContext, ScalerDeleter> scaler(sws_getContext(
        frame->width, frame->height, format, frame->width, frame->height, AV_PIX_FMT_RGB32,
        SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr));
    if (!scaler)
        return QImage();
    uint8_t *const target[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int targetStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, target, targetStride) !=
        frame->height)
        return QImage();
    return image;
}

} // namespace

bool looksLikeFfmpegPicture(const QByteArray &head, const QString &fileName)
{
    const AVCodecID codec = codecFor(head, fileName);
    return codec != AV_CODEC_ID_NONE && avcodec_find_decoder(codec);
}

QImage readWithFfmpeg(const QByteArray &bytes, const QString &fileName, qint64 maxPixels)
{
    // One packet holds the whole file, with the zeroed padding the decoders may read.
    if (bytes.isEmpty() || bytes.size() > INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
        return QImage();
    const AVCodec *decoder = avcodec_find_decoder(codecFor(bytes, fileName));
    if (!decoder)
        return QImage();
    const std::unique_ptr<AVCodecContext, CodecContextDeleter> context(avcodec_alloc_context3(decoder));
    if (!context)
        return QImage();
    context->thread_count = 1;
    // The decoder checks the header's size against this before it takes pixel memory.
    context->max_pixels = maxPixels;
    if (avcodec_open2(context.get(), decoder, nullptr) < 0)
        return QImage();
    const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!packet || av_new_packet(packet.get(), int(bytes.size())) < 0)
        return QImage();
    std::memcpy(packet->data, bytes.constData(), size_t(bytes.size()));
    if (avcodec_send_packet(context.get(), packet.get()) < 0)
        return QImage();
    avcodec_send_packet(context.get(), nullptr);
    const std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!frame || avcodec_receive_frame(context.get(), frame.get()) < 0)
        return QImage();
    if (frame->width <= 0 || frame->height <= 0 || qint64(frame->width) * frame->height > maxPixels)
        return QImage();
    return imageOf(frame.get());
}

QList<QPair<QString, QStringList>> ffmpegPictureFormats()
{
    QList<QPair<QString, QStringList>> entries;
    for (const Format &format : Formats)
        if (avcodec_find_decoder(format.codec))
            entries.append({QString::fromLatin1(format.description), patternsOf(format)});
    return entries;
}

} // namespace vistrel
