/*
 * Decodes a movie or animation file with FFmpeg into RGB32 pictures, each with a start and
 * duration in milliseconds, and separately parses the chunk list of an animated WebP container.
 * decode opens the container, picks the best video stream and opens its decoder. It feeds that
 * decoder every packet of the stream and then a flush, while a local lambda drains the decoded
 * frames, converts them and rescales their timestamps from the stream's time base. Any failure
 * stores FFmpeg's error text and leaves ok false, and the FFmpeg objects are freed at the end on
 * every path.
 */
#include "support/decodedanimation.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace vistrel::test {

namespace {

QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Reads count bytes from the highest down, so the bytes 0x34 0x12 with a count of 2 give 0x1234.
quint32 little(const QByteArray &bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

} // namespace

DecodedAnimation DecodedAnimation::decode(const QString &path)
{
    DecodedAnimation result;
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    SwsContext *convert = nullptr;
    int streamIndex = -1;
    // Milliseconds, until the stream's own time base replaces it.
    AVRational timeBase{1, 1000};

    // Drains every frame the decoder has ready. EAGAIN (it needs more input) and EOF (it is fully
    // flushed) both end the loop as success.
    auto take = [&]() -> bool {
        for (;;) {
            const int ret = avcodec_receive_frame(codec, frame);
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return true;
            if (ret < 0) {
                result.error = errorText(ret);
                return false;
            }
            QImage image(frame->width, frame->height, QImage::Format_RGB32);
            // Source and target sizes are equal, so only the pixel format changes, and point
            // sampling does no interpolation. The cached context is reused while the size and
            // format stay the same.
            convert = sws_getCachedContext(convert, frame->width, frame->height, AVPixelFormat(frame->format),
                                           frame->width, frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr,
                                           nullptr, nullptr);
            uint8_t *planes[1] = {image.bits()};
            const int strides[1] = {int(image.bytesPerLine())};
            sws_scale(convert, frame->data, frame->linesize, 0, frame->height, planes, strides);
            const AVRational ms{1, 1000};
            // A frame without a timestamp counts as starting at 0.
            const int64_t pts =
                frame->best_effort_timestamp == AV_NOPTS_VALUE ? 0 : frame->best_effort_timestamp;
            // Ticks become milliseconds: with a time base of 1/90000, a pts of 45000 gives 500 ms.
            result.frames.push_back(
                {image, av_rescale_q(pts, timeBase, ms), av_rescale_q(frame->pkt_duration, timeBase, ms)});
            av_frame_unref(frame);
        }
    };

    int ret = avformat_open_input(&format, path.toLocal8Bit().constData(), nullptr, nullptr);
    if (ret >= 0)
        ret = avformat_find_stream_info(format, nullptr);
    if (ret >= 0)
        ret = streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (ret >= 0) {
        const AVStream *stream = format->streams[streamIndex];
        timeBase = stream->time_base;
        const AVCodec *decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        // A missing decoder or context becomes AVERROR_DECODER_NOT_FOUND, so the error text below
        // names it.
        ret = codec ? avcodec_parameters_to_context(codec, stream->codecpar) : AVERROR_DECODER_NOT_FOUND;
        if (ret >= 0) {
            // Gives the decoder the stream's time base for the timestamps it reports.
            codec->pkt_timebase = timeBase;
            ret = avcodec_open2(codec, decoder, nullptr);
        }
        if (ret >= 0) {
            result.codec = QString::fromLatin1(decoder->name);
            result.width = codec->width;
            result.height = codec->height;
        }
    }
    if (ret < 0)
        result.error = errorText(ret);
    bool good = ret >= 0;
    // Only packets of the chosen stream go to the decoder, but every packet is unreferenced so the
    // same packet can be reused.
    while (good && av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == streamIndex)
            good = avcodec_send_packet(codec, packet) >= 0 && take();
        av_packet_unref(packet);
    }
    if (good)
        good = avcodec_send_packet(codec, nullptr) >= 0 && take();
    result.ok = good;
    // Where the container keeps no duration with each picture (MP4), a picture lasts until the
    // next one starts, and the last one until the stream ends.
    if (good && !result.frames.empty()) {
        const AVStream *stream = format->streams[streamIndex];
        for (size_t i = 0; i + 1 < result.frames.size(); ++i) {
            // Starts of 0, 40 and 80 with no stored durations give each of the first two frames 40
            // ms.
            if (result.frames[i].durationMs == 0)
                result.frames[i].durationMs = result.frames[i + 1].startMs - result.frames[i].startMs;
        }
        DecodedFrame &last = result.frames.back();
        if (last.durationMs == 0 && stream->duration != AV_NOPTS_VALUE) {
            // The stream ends at start_time + duration. With a start of 0, a duration of 120 ms
            // and a last start of 80, the last frame gets 40 ms; without a stream duration it
            // stays 0.
            const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
            last.durationMs =
                av_rescale_q(start + stream->duration, timeBase, AVRational{1, 1000}) - last.startMs;
        }
    }

    // Cleanup runs on every path, success or failure.
    sws_freeContext(convert);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return result;
}

WebPAnimation WebPAnimation::read(const QByteArray &bytes)
{
    // RIFF "WEBP", then chunks: a four-letter tag, a 32-bit little-endian size, the payload
    // padded to an even length.
    WebPAnimation result;
    // In a RIFF file the tag is at 0, the total size at 4 and the form type at 8, so chunks begin
    // at 12.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WEBP")
        return result;
    qsizetype at = 12;
    bool sawAnimation = false;
    // Each chunk needs its 8-byte header in range, and a payload running past the end returns with
    // ok still false.
    while (at + 8 <= bytes.size()) {
        const QByteArray tag = bytes.mid(at, 4);
        const qsizetype size = little(bytes, at + 4, 4);
        const qsizetype payload = at + 8;
        if (payload + size > bytes.size())
            return result;
        if (tag == "VP8X" && size >= 10) {
            // Canvas width and height are stored as 24-bit values minus one, at offsets 4 and 7 of
            // the VP8X payload.
            result.canvasWidth = int(little(bytes, payload + 4, 3)) + 1;
            result.canvasHeight = int(little(bytes, payload + 7, 3)) + 1;
        } else if (tag == "ANIM" && size >= 6) {
            // The loop count is 16 bits at offset 4 of ANIM, and seeing ANIM is what marks the
            // file as animated.
            result.loopCount = int(little(bytes, payload + 4, 2));
            sawAnimation = true;
        } else if (tag == "ANMF" && size >= 16) {
            // Each frame's duration is the 24-bit field at offset 12 of its ANMF header.
            result.durationsMs.push_back(int(little(bytes, payload + 12, 3)));
            // The frame's own chunks follow its 16-byte header; look for its image data.
            const QByteArray frameData = bytes.mid(payload + 16, size - 16);
            // A single frame with no VP8L bytes anywhere in its data clears lossless for the whole
            // animation.
            if (!frameData.contains("VP8L"))
                result.lossless = false;
        }
        // Odd payloads are padded by one byte: a 7-byte payload at 12 puts the next chunk at 12 +
        // 8 + 7 + 1 = 28.
        at = payload + size + (size & 1);
    }
    // Trailing bytes or a last chunk that ends short of the file's end leave ok false.
    result.ok = sawAnimation && at == bytes.size();
    return result;
}

} // namespace vistrel::test
