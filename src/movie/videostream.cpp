#include "movie/videostream.h"

#include "movie/movieerror.h"
#include "movie/movieinput.h"

#include <QFileInfo>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <numeric>

namespace vistrel {

namespace {

/// Pictures of a stream that reorders may wait this many packets in the decoder.
constexpr int MaxReorder = 16;

/// Frame time when the stream gives no usable rate (as for 25 frames per second).
constexpr int DefaultFrameTime = 40;

} // namespace

VideoStream::VideoStream(const QString &fileName, const Progress &progress)
{
    // "file:" keeps a colon in the name from choosing another protocol.
    url = QStringLiteral("file:") + QFileInfo(fileName).absoluteFilePath();
    try {
        packet = av_packet_alloc();
        pending = av_packet_alloc();
        decoded = av_frame_alloc();
        held = av_frame_alloc();
        if (!packet || !pending || !decoded || !held)
            throwMovieError(AVERROR(ENOMEM));
        openInput(&format, true);
        findVideoStream();
        openDecoder();
        if (readIndex()) {
            dropUndecodableStart();
            int slot = 0;
            for (Packet &p : packets) {
                if (p.rank != NotAFrame)
                    p.rank = slot++;
            }
            mapPackets();
        } else {
            scanPackets(progress);
            dropUndecodableStart();
            mapPackets();
            orderPackets();
        }
        listFrames();
        placeOnTimeline();
        averageFrameTime();
        // A picture file of one image is no movie.
        if (frameCount() <= 1 && formatIs(inputFormat, "gif"))
            throwMovieError(AVERROR_DEMUXER_NOT_FOUND);
    } catch (...) {
        closeInput();
        av_bsf_free(&unpack);
        avcodec_free_context(&decoder);
        av_packet_free(&packet);
        av_packet_free(&pending);
        av_frame_free(&decoded);
        av_frame_free(&held);
        throw;
    }
}

VideoStream::~VideoStream()
{
    closeInput();
    av_bsf_free(&unpack);
    avcodec_free_context(&decoder);
    av_packet_free(&packet);
    av_packet_free(&pending);
    av_frame_free(&decoded);
    av_frame_free(&held);
}

void VideoStream::openInput(AVFormatContext **target, bool probeStreams)
{
    openMovieInput(url, &inputFormat, target);
    if (probeStreams) {
        // A failure here leaves some codec values unknown; the decoder may still cope.
        avformat_find_stream_info(*target, nullptr);
    } else {
        for (unsigned i = 0; i < (*target)->nb_streams; ++i) {
            if (int(i) != streamIndex)
                (*target)->streams[i]->discard = AVDISCARD_ALL;
        }
    }
}

void VideoStream::closeInput()
{
    avformat_close_input(&format);
    avformat_close_input(&rankInput);
}

void VideoStream::findVideoStream()
{
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream *stream = format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            streamIndex = int(i);
            break;
        }
    }
    if (streamIndex < 0)
        throw MovieError(QStringLiteral("Could not load avi (no video stream)."));
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (int(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    }

    const AVStream *stream = format->streams[streamIndex];
    // A display matrix (MP4/MOV track matrix, Matroska projection roll) turns the pictures for showing.
    size_t matrixSize = 0;
    const uint8_t *matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize);
    if (matrix && matrixSize >= 9 * sizeof(int32_t))
        converter.setOrientation(
            FrameOrientation::fromDisplayMatrix(reinterpret_cast<const int32_t *>(matrix)));
    declaredSize =
        converter.orientation().shownSize(QSize(stream->codecpar->width, stream->codecpar->height));
    AVRational rate = stream->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = stream->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0)
        rate = AVRational{stream->time_base.den, stream->time_base.num};
    if (rate.num > 0 && rate.den > 0) {
        const double ms = std::trunc(1000.0 / (double(rate.num) / double(rate.den)));
        frameMs = ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
    } else {
        frameMs = DefaultFrameTime;
    }
}

void VideoStream::averageFrameTime()
{
    // Without an average rate from the container, the frames read give it:
    // the span of their presentation times over the number of steps.
    const AVStream *stream = format->streams[streamIndex];
    if ((stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) || pictureCount() < 2)
        return;
    int64_t first = std::numeric_limits<int64_t>::max();
    int64_t last = std::numeric_limits<int64_t>::min();
    for (const int index : byRank) {
        const int64_t pts = packets[size_t(index)].pts;
        if (pts == AV_NOPTS_VALUE)
            return;
        first = std::min(first, pts);
        last = std::max(last, pts);
    }
    const double ms = double(last - first) * av_q2d(stream->time_base) * 1000.0 / double(pictureCount() - 1);
    if (ms >= 1.0 && ms < double(std::numeric_limits<int>::max()))
        frameMs = int(std::trunc(ms));
}

void VideoStream::openDecoder()
{
    const AVCodecParameters *parameters = format->streams[streamIndex]->codecpar;
    const QString cannot = QStringLiteral("Could not load avi (cannot decompress).");
    const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        throw MovieError(cannot);
    decoder = avcodec_alloc_context3(codec);
    if (!decoder)
        throwMovieError(AVERROR(ENOMEM));
    if (avcodec_parameters_to_context(decoder, parameters) < 0)
        throw MovieError(cannot);
    decoder->thread_count = 1;
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(parameters->codec_id);
    intraOnly = descriptor && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    decoder->max_pixels = FrameConverter::MaxPixels;
    decoder->pkt_timebase = format->streams[streamIndex]->time_base;
    const int result = avcodec_open2(decoder, codec, nullptr);
    if (result == AVERROR(ENOMEM))
        throwMovieError(result);
    if (result < 0)
        throw MovieError(cannot);

    // DivX "packed" streams keep a B-frame inside the packet before it; split them.
    if (parameters->codec_id == AV_CODEC_ID_MPEG4) {
        const AVBitStreamFilter *filter = av_bsf_get_by_name("mpeg4_unpack_bframes");
        if (filter && av_bsf_alloc(filter, &unpack) >= 0) {
            unpack->time_base_in = format->streams[streamIndex]->time_base;
            if (avcodec_parameters_copy(unpack->par_in, parameters) < 0 || av_bsf_init(unpack) < 0)
                av_bsf_free(&unpack);
        }
    }
}

int VideoStream::countedRank(int64_t index)
{
    // The frame says which packet it came from; its group's places are the
    // group's decode positions, taken in the order the frames come out.
    if (index < 0 || index >= int64_t(packets.size()))
        return -1;
    const int group = groupStart(int(index));
    if (group != outputGroup) {
        outputGroup = group;
        outputInGroup = 0;
    }
    const int place = group + outputInGroup++;
    // The group a decode starts at may lack pictures that refer to the one before it.
    if ((group == runStartRank && group != 0) || place >= groupEnd(group))
        return -1;
    return place;
}

bool VideoStream::seekToPacket(int index)
{
    avcodec_flush_buffers(decoder);
    active = drainSent = pendingValid = false;
    paletteDue = !palettes.empty();
    lastFed = -1;
    lastOutput = -1;
    outputCount = 0;
    outputGroup = -1;
    outputInGroup = 0;
    runStartRank = packets[index].rank;

    bool positioned = false;
    if (format && packets[index].dts != AV_NOPTS_VALUE && identifiable()) {
        positioned = av_seek_frame(format, streamIndex, packets[index].dts, AVSEEK_FLAG_BACKWARD) >= 0;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        resetUnpacking();
        if (!positioned) {
            // Start again from the top of the file.
            avformat_close_input(&format);
            try {
                openInput(&format, false);
            } catch (const MovieError &) {
                return false;
            }
        }
        // Skip to the wanted packet; the packets before it are not needed.
        int skipped = 0;
        while (true) {
            if (!readStreamPacket(pending))
                break;
            const int found = identifiable() ? identify(pending) : skipped;
            ++skipped;
            if (found == index) {
                pendingValid = true;
                lastFed = index - 1;
                return true;
            }
            av_packet_unref(pending);
            if (found > index)
                break;
        }
        if (!positioned)
            return false;
        positioned = false;
    }
    return false;
}

bool VideoStream::readFilePacket(AVPacket *target)
{
    while (format) {
        readResult = av_read_frame(format, target);
        if (readResult < 0)
            return false;
        if (target->stream_index == streamIndex && target->size > 0)
            return true;
        av_packet_unref(target);
    }
    return false;
}

bool VideoStream::readStreamPacket(AVPacket *target)
{
    if (!unpack)
        return readFilePacket(target);
    while (true) {
        const int received = av_bsf_receive_packet(unpack, target);
        if (received == 0) {
            if (target->size > 0)
                return true;
            av_packet_unref(target);
            continue;
        }
        if (received != AVERROR(EAGAIN) || unpackEnded)
            return false;
        if (readFilePacket(target)) {
            if (av_bsf_send_packet(unpack, target) < 0)
                av_packet_unref(target);
        } else {
            unpackEnded = true;
            av_bsf_send_packet(unpack, nullptr);
        }
    }
}

void VideoStream::resetUnpacking()
{
    if (unpack)
        av_bsf_flush(unpack);
    unpackEnded = false;
}

bool VideoStream::readVideoPacket(AVPacket *target)
{
    if (pendingValid) {
        av_packet_move_ref(target, pending);
        pendingValid = false;
        return true;
    }
    return readStreamPacket(target);
}

bool VideoStream::decodeUntil(int rank)
{
    active = true;
    while (true) {
        const int received = avcodec_receive_frame(decoder, decoded);
        const DecodeStep step = received == 0 ? takeDecoded(rank) : feedDecoder(received);
        if (step != DecodeStep::Again)
            return step == DecodeStep::Done;
    }
}

VideoStream::DecodeStep VideoStream::takeDecoded(int rank)
{
    // An orientation message holds for the pictures after it, also when its own picture is passed by.
    const FrameOrientation orientation = converter.orientationOf(decoded);
    int got = -1;
    if (countFromKeyframe)
        got = countedRank(decoded->pts);
    else if (decoded->pts >= 0 && decoded->pts < pictureCount())
        got = int(decoded->pts);
    ++outputCount;
    if (got < 0 || got < lastOutput) {
        av_frame_unref(decoded);
        return DecodeStep::Again; // not a frame of the table, or one of the group before the keyframe
    }
    lastOutput = got;
    if (got != rank) {
        av_frame_unref(decoded);
        return got > rank ? DecodeStep::Failed : DecodeStep::Again;
    }
    // Converted only when an image of it is asked for, maybe on another thread.
    cachedIndex = -1;
    av_frame_unref(held);
    av_frame_move_ref(held, decoded);
    heldOrientation = orientation;
    heldIndex = rank;
    return DecodeStep::Done;
}

VideoStream::DecodeStep VideoStream::feedDecoder(int received)
{
    if (received == AVERROR_EOF) {
        active = false;
        return DecodeStep::Failed;
    }
    if (received != AVERROR(EAGAIN) && drainSent) {
        active = false;
        return DecodeStep::Failed;
    }
    if (intraOnly && lastFed >= targetIndex) {
        // Each picture comes out of its own packet: the frame's packet gave none.
        return DecodeStep::Failed;
    }
    // The decoder wants more input (or reported a damaged packet, which it has dropped).
    if (drainSent) {
        active = false;
        return DecodeStep::Failed;
    }
    if (!readVideoPacket(packet)) {
        drainSent = true;
        if (avcodec_send_packet(decoder, nullptr) < 0) {
            active = false;
            return DecodeStep::Failed;
        }
        return DecodeStep::Again;
    }
    const int index = identifiable() ? identify(packet) : lastFed + 1;
    if (index < 0 || index >= int(packets.size())) {
        av_packet_unref(packet); // not a packet of the table (the cut end of the file)
        return DecodeStep::Again;
    }
    if (index > feedLimit) {
        // The frame would have come out by now: it cannot be decoded.
        av_packet_unref(packet);
        pendingValid = false;
        active = false;
        return DecodeStep::Failed;
    }
    if (paletteDue)
        attachPalette(packet, index);
    // A picture whose place is not known yet is decoded but not taken.
    const Packet &p = packets[size_t(index)];
    const bool placed = p.rank != NotAFrame && (!lazyRanks || groupRanked[size_t(groupStart(index))]);
    packet->pts = countFromKeyframe ? index : placed ? p.rank : AV_NOPTS_VALUE;
    packet->dts = index;
    lastFed = index;
    ++decodedCount;
    const int sent = avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    if (sent == AVERROR(ENOMEM)) {
        active = false;
        return DecodeStep::Failed;
    }
    // Other errors: the packet is damaged and dropped; go on with the next.
    return DecodeStep::Again;
}

void VideoStream::attachPalette(AVPacket *target, int index)
{
    // The demuxer hands the colour table out once; after a seek the decoder gets it again here.
    paletteDue = false;
    if (av_packet_get_side_data(target, AV_PKT_DATA_PALETTE, nullptr))
        return;
    const std::vector<uint8_t> *table = nullptr;
    for (const auto &[from, entries] : palettes) {
        if (from > index)
            break;
        table = &entries;
    }
    if (!table)
        table = &palettes.front().second;
    uint8_t *data = av_packet_new_side_data(target, AV_PKT_DATA_PALETTE, table->size());
    if (data)
        std::copy(table->begin(), table->end(), data);
}

bool VideoStream::decodeFrom(int startIndex, int rank)
{
    if (!seekToPacket(startIndex))
        return false;
    return decodeUntil(rank);
}

int VideoStream::rankOfFrame(int index) const
{
    if (index < 0 || index >= frameCount())
        return -1;
    if (positions.empty())
        return index;
    const int64_t position = positions.front() + index;
    const auto place = std::upper_bound(positions.begin(), positions.end(), position);
    return int(place - positions.begin()) - 1;
}

QImage VideoStream::frame(int index)
{
    return picture(rankOfFrame(index));
}

DecodedFrame VideoStream::decodedFrame(int index)
{
    const int rank = rankOfFrame(index);
    if (!decodePicture(rank))
        return DecodedFrame();
    return DecodedFrame(held, heldOrientation);
}

void VideoStream::placeOnTimeline()
{
    // Only AVI counts stream positions in its decode times; elsewhere a frame is a picture.
    if (!inputFormat || !formatIs(inputFormat, "avi"))
        return;
    std::vector<int64_t> times;
    times.reserve(packets.size());
    for (const Packet &p : packets) {
        if (p.dts == AV_NOPTS_VALUE || (!times.empty() && p.dts <= times.back()))
            return;
        times.push_back(p.dts);
    }
    if (times.empty() || times.back() - times.front() + 1 == int64_t(times.size()))
        return; // no gaps
    if (times.back() - times.front() >= int64_t(MaxPackets))
        return; // positions no real movie has
    positions = std::move(times);
}

QImage VideoStream::picture(int rank)
{
    if (rank >= 0 && rank == cachedIndex)
        return cached;
    if (!decodePicture(rank))
        return QImage();
    if (!converter.convert(held, heldOrientation, cached)) {
        cached = QImage();
        return QImage();
    }
    cachedIndex = rank;
    return cached;
}

bool VideoStream::decodePicture(int index)
{
    if (index < 0 || index >= pictureCount())
        return false;
    if (index == heldIndex)
        return true;
    heldIndex = -1;

    rankAround(index);
    const int key = startKeyframe(index);
    targetIndex = byRank[size_t(index)];
    // Nothing past the frame's group (and the pictures a decoder may hold back) can bring it.
    feedLimit = groupEnd(groupStart(targetIndex)) + MaxReorder;
    // Going on from where the decoder is costs less than a seek when the
    // keyframe is not ahead of it and the frame has not been passed.
    if (active && lastOutput < index && runStartRank <= index && key <= lastFed + 1 && decodeUntil(index))
        return true;
    return decodeFrom(key, index);
}

} // namespace vistrel
