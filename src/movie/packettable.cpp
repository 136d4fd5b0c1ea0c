// The movie's frame table: read from the container's index or by reading the
// file through once, then put in presentation order group by group.

#include "movie/videostream.h"

#include "movie/movieerror.h"
#include "movie/movieinput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <limits>
#include <numeric>

namespace vistrel {

namespace {

/// Coding type of the first MPEG-4 part 2 picture in @p data (0 I, 1 P, 2 B, 3 S), -1 when there is none.
int vopCodingType(const uint8_t *data, int size)
{
    for (int i = 0; i + 4 < size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == 0xB6)
            return data[i + 4] >> 6;
    }
    return -1;
}

/// Demuxers of bare video streams: every time they give is worked out from the pictures.
const char *const BareStreamFormats[] = {"mpegvideo", "h264", "hevc", "m4v",
                                         "cavsvideo", "vc1",  "h261", "h263"};

} // namespace

bool VideoStream::readIndex()
{
    AVStream *stream = format->streams[streamIndex];
    const int count = avformat_index_get_entries_count(stream);
    if (count <= 0 || size_t(count) > MaxPackets)
        return false;
    const bool avi = formatIs(inputFormat, "avi");
    const bool mov = formatIs(inputFormat, "mov");
    if (!avi && !mov)
        return false; // other indexes hold only the keyframes
    const AVCodecParameters *parameters = stream->codecpar;
    if (parameters->bits_per_coded_sample > 0 && parameters->bits_per_coded_sample <= 8)
        return false; // colour tables travel with the packets
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(parameters->codec_id);
    const bool reorders = !descriptor || (descriptor->props & AV_CODEC_PROP_REORDER);
    if (avi && (reorders || unpack))
        return false; // AVI keeps no presentation times

    packets.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry *entry = avformat_index_get_entry(stream, i);
        if (!entry || entry->size <= 0)
            continue; // an empty chunk repeats the picture before it
        if (!packets.empty() && entry->timestamp <= packets.back().dts) {
            packets.clear();
            return false;
        }
        Packet p{entry->pos, entry->timestamp, AV_NOPTS_VALUE, (entry->flags & AVINDEX_KEYFRAME) != 0, false,
                 -1};
        p.rank = (entry->flags & AVINDEX_DISCARD_FRAME) ? NotAFrame : 0;
        p.size = entry->size;
        packets.push_back(p);
    }
    dropMissingTail();
    if (packets.empty())
        return false;
    indexed = true;
    // The AVI index gives chunk positions; the packets are found again by their times.
    preferDts = true;
    lazyRanks = reorders;
    return true;
}

void VideoStream::dropMissingTail()
{
    // A file cut off (a download that stopped) keeps the index of the whole movie.
    const int64_t fileSize = format->pb ? avio_size(format->pb) : -1;
    if (fileSize <= 0)
        return;
    const bool avi = formatIs(inputFormat, "avi");
    const int64_t header = avi ? 8 : 0; // an AVI entry points at its chunk's header
    const auto inFile = [&](const Packet &p) { return p.pos >= 0 && p.pos + header + p.size <= fileSize; };
    int kept = int(std::find_if_not(packets.begin(), packets.end(), inFile) - packets.begin());
    // The index may follow the cut data directly: find the last chunk still in
    // place (unless not even the first is where the index says: then the
    // chunks cannot be checked this way).
    if (avi && kept > 1 && !chunkPresent(kept - 1) && chunkPresent(0)) {
        int low = 0;
        int high = kept - 1; // chunkPresent(high) is false
        while (high - low > 1) {
            const int middle = low + (high - low) / 2;
            (chunkPresent(middle) ? low : high) = middle;
        }
        kept = high;
    }
    packets.resize(size_t(kept));
}

bool VideoStream::chunkPresent(int index)
{
    const Packet &p = packets[size_t(index)];
    uint8_t header[8];
    // The demuxer goes on from where it was.
    const int64_t was = avio_tell(format->pb);
    const bool read = avio_seek(format->pb, p.pos, SEEK_SET) >= 0 && avio_read(format->pb, header, 8) == 8;
    avio_seek(format->pb, was, SEEK_SET);
    if (!read)
        return false;
    const uint32_t size = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                          uint32_t(header[7]) << 24;
    const auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
    return digit(header[0]) && digit(header[1]) && header[2] >= 'a' && header[2] <= 'z' &&
           int64_t(size) == p.size;
}

int64_t VideoStream::indexedDataEnd()
{
    // The index of a file read through still says where the data a cut-off file lost begins.
    AVStream *stream = format->streams[streamIndex];
    const int count = avformat_index_get_entries_count(stream);
    if (count <= 0 || size_t(count) > MaxPackets ||
        !(formatIs(inputFormat, "avi") || formatIs(inputFormat, "mov")))
        return -1;
    for (int i = 0; i < count; ++i) {
        const AVIndexEntry *entry = avformat_index_get_entry(stream, i);
        if (entry && entry->size > 0)
            packets.push_back(
                {entry->pos, entry->timestamp, AV_NOPTS_VALUE, false, false, -1, 0, entry->size});
    }
    const size_t listed = packets.size();
    dropMissingTail();
    int64_t end = -1;
    if (packets.size() < listed)
        end = packets.empty() ? 0 : packets.back().pos + packets.back().size;
    packets.clear();
    return end;
}

void VideoStream::scanPackets(const Progress &progress)
{
    const int64_t dataEnd = indexedDataEnd();
    const bool mpeg4 = decoder->codec_id == AV_CODEC_ID_MPEG4;
    const qint64 total = format->pb ? std::max<int64_t>(avio_size(format->pb), 0) : 0;
    while (packets.size() < MaxPackets) {
        // At the end of the file, or where the rest is unreadable, the frames so far are the movie.
        if (!readStreamPacket(packet))
            break;
        if (dataEnd >= 0 && packet->pos >= dataEnd) {
            av_packet_unref(packet);
            break; // what the demuxer finds past the cut is no packet of the movie
        }
        ++scanned;
        if (progress && scanned % 64 == 0)
            progress(format->pb ? std::max<int64_t>(avio_tell(format->pb), 0) : 0, total);
        {
            size_t size = 0;
            const uint8_t *palette = av_packet_get_side_data(packet, AV_PKT_DATA_PALETTE, &size);
            if (palette && size > 0)
                palettes.emplace_back(int(packets.size()), std::vector<uint8_t>(palette, palette + size));
            packets.push_back({packet->pos, packet->dts, packet->pts, (packet->flags & AV_PKT_FLAG_KEY) != 0,
                               (packet->flags & AV_PKT_FLAG_CORRUPT) != 0,
                               mpeg4 ? vopCodingType(packet->data, packet->size) : -1, 0, packet->size,
                               (packet->flags & AV_PKT_FLAG_DISCARD) != 0});
        }
        av_packet_unref(packet);
    }
    if (readResult == AVERROR(ENOMEM))
        throwMovieError(readResult);
    // A file cut short ends in a packet that lacks part of its data: not a frame.
    while (!packets.empty() && packets.back().corrupt)
        packets.pop_back();
    while (!palettes.empty() && palettes.back().first >= int(packets.size()))
        palettes.pop_back();
}

void VideoStream::dropUndecodableStart()
{
    // Where the file marks keyframes, the packets before the first one cannot be decoded.
    const auto firstKey = std::find_if(packets.begin(), packets.end(), [](const Packet &p) { return p.key; });
    if (firstKey == packets.begin() || firstKey == packets.end())
        return;
    const int dropped = int(firstKey - packets.begin());
    packets.erase(packets.begin(), firstKey);
    // The colour table in effect at the keyframe stays in effect.
    std::vector<std::pair<int, std::vector<uint8_t>>> kept;
    for (auto &[from, table] : palettes) {
        if (from <= dropped)
            kept.clear();
        kept.emplace_back(std::max(from - dropped, 0), std::move(table));
    }
    palettes = std::move(kept);
}

void VideoStream::mapPackets()
{
    // Packets read again after a seek are recognised by file position, else by decode timestamp.
    usePos = useDts = true;
    indexByPos.reserve(packets.size());
    indexByDts.reserve(packets.size());
    for (int i = 0; i < int(packets.size()); ++i) {
        if (usePos && (packets[i].pos < 0 || !indexByPos.emplace(packets[i].pos, i).second))
            usePos = false;
        if (useDts && (packets[i].dts == AV_NOPTS_VALUE || !indexByDts.emplace(packets[i].dts, i).second))
            useDts = false;
    }
    if (!usePos)
        indexByPos.clear();
    if (!useDts)
        indexByDts.clear();
    // Two edits showing the same pictures hand out the same packets twice, at other times.
    if (!usePos && !useDts) {
        useBoth = true;
        indexByBoth.reserve(packets.size());
        for (int i = 0; i < int(packets.size()) && useBoth; ++i) {
            useBoth = packets[i].pos >= 0 && packets[i].dts != AV_NOPTS_VALUE &&
                      indexByBoth.emplace(bothKey(packets[i].pos, packets[i].dts), i).second;
        }
        if (!useBoth)
            indexByBoth.clear();
    }
}

void VideoStream::orderPackets()
{
    std::vector<int64_t> keys(packets.size());
    keepFirstKeyframeOnly();
    const bool haveKeys = settlePresentationTimes() && presentationKeys(keys);
    if (haveKeys)
        followRestarts(keys);
    rankByKeys(keys, haveKeys);
    if (haveKeys)
        dropBeforeFirstKeyframe();
    for (Packet &p : packets) {
        if (p.hidden)
            p.rank = NotAFrame;
    }
}

void VideoStream::followRestarts(std::vector<int64_t> &keys) const
{
    // A keyframe shown before a picture decoded ahead of it starts the times
    // again (recordings joined into one file): its pictures come after all
    // those before it, as the decoder puts them out.
    int64_t shift = 0;
    int64_t highest = std::numeric_limits<int64_t>::min();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == std::numeric_limits<int64_t>::max())
            continue; // shown last
        int64_t key = 0;
        if (__builtin_add_overflow(keys[i], shift, &key))
            return; // times no movie has: left as they are
        if (packets[i].key && key <= highest) {
            if (__builtin_add_overflow(highest, 1, &key) || __builtin_sub_overflow(key, keys[i], &shift))
                return;
        }
        keys[i] = key;
        highest = std::max(highest, key);
    }
}

bool VideoStream::settlePresentationTimes()
{
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(decoder->codec_id);
    const bool reorders = descriptor && (descriptor->props & AV_CODEC_PROP_REORDER);
    // A stream of pictures without a container has no times of its own; those
    // the parser works out go wrong where pictures repeat fields.
    const bool bareStream = std::any_of(std::begin(BareStreamFormats), std::end(BareStreamFormats),
                                        [this](const char *name) { return formatIs(inputFormat, name); });
    if (bareStream && !reorders)
        return false; // decode order is presentation order
    const bool noPts = bareStream || std::all_of(packets.begin(), packets.end(),
                                                 [](const Packet &p) { return p.pts == AV_NOPTS_VALUE; });
    // MPEG-4 part 2 in AVI: B-frames are shown when decoded, the other pictures when the next one is.
    const bool somePtsMissing =
        std::any_of(packets.begin(), packets.end(), [](const Packet &p) { return p.pts == AV_NOPTS_VALUE; });
    if (decoder->codec_id == AV_CODEC_ID_MPEG4 && somePtsMissing) {
        for (Packet &p : packets)
            p.pts = p.vopType == 2 ? p.dts : AV_NOPTS_VALUE;
    } else if (reorders && noPts && !packets.empty()) {
        countFromKeyframe = true;
        return false; // presentation rank = decode index
    }
    return true;
}

bool VideoStream::presentationKeys(std::vector<int64_t> &keys) const
{
    const int count = int(packets.size());
    // Presentation time of each packet. A packet without one (a reference frame
    // of a stream with B-frames in a container that keeps only decode times) is
    // shown when the next such packet is decoded; the last one is shown last.
    // A picture shown as soon as it is decoded carries its decode time as its
    // presentation time; the others (reference pictures) are shown when the
    // next reference picture is decoded.
    const auto reference = [](const Packet &p) { return p.pts == AV_NOPTS_VALUE || p.pts != p.dts; };
    const bool reordered = decoder->codec_id == AV_CODEC_ID_MPEG4 ||
                           std::any_of(packets.begin(), packets.end(), [](const Packet &p) {
                               return p.pts != AV_NOPTS_VALUE && p.dts != AV_NOPTS_VALUE && p.pts != p.dts;
                           });
    for (int i = 0; i < count; ++i) {
        if (packets[i].pts != AV_NOPTS_VALUE) {
            keys[i] = packets[i].pts;
            continue;
        }
        if (!reordered && packets[i].dts != AV_NOPTS_VALUE) {
            keys[i] = packets[i].dts;
            continue;
        }
        int next = i + 1;
        while (next < count && !reference(packets[next]))
            ++next;
        if (next < count && packets[next].dts != AV_NOPTS_VALUE)
            keys[i] = packets[next].dts;
        else if (next == count)
            keys[i] = std::numeric_limits<int64_t>::max();
        else
            return false;
    }
    return true;
}

void VideoStream::rankByKeys(const std::vector<int64_t> &keys, bool sorted)
{
    const int count = int(packets.size());
    byRank.resize(count);
    std::iota(byRank.begin(), byRank.end(), 0);
    if (sorted)
        std::stable_sort(byRank.begin(), byRank.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    for (int rank = 0; rank < count; ++rank)
        packets[byRank[rank]].rank = rank;
}

void VideoStream::keepFirstKeyframeOnly()
{
    // A file without an index marks every packet as a keyframe; unless the
    // codec only has keyframes, only the first one is then taken as one.
    const int count = int(packets.size());
    if (!intraOnly && count > 1 &&
        std::all_of(packets.begin(), packets.end(), [](const Packet &p) { return p.key; })) {
        for (int i = 1; i < count; ++i)
            packets[i].key = false;
    }
}

void VideoStream::dropBeforeFirstKeyframe()
{
    // Pictures shown before the first keyframe refer to pictures the file
    // does not hold (a movie cut inside a group of pictures).
    if (!packets.empty() && packets[0].key) {
        const int first = packets[0].rank;
        for (Packet &p : packets) {
            if (p.rank < first)
                p.rank = NotAFrame;
        }
    }
}

void VideoStream::listFrames()
{
    const int count = int(packets.size());
    byRank.clear();
    for (int i = 0; i < count; ++i) {
        if (packets[i].rank != NotAFrame)
            byRank.push_back(i);
    }
    std::stable_sort(byRank.begin(), byRank.end(),
                     [this](int a, int b) { return packets[a].rank < packets[b].rank; });
    for (int rank = 0; rank < int(byRank.size()); ++rank)
        packets[byRank[rank]].rank = rank;

    keyAtOrBefore.resize(count);
    int last = -1;
    for (int i = 0; i < count; ++i) {
        if (packets[i].key)
            last = i;
        keyAtOrBefore[i] = last;
    }
    groupRanked.assign(lazyRanks ? packets.size() : 0, 0);
}

int VideoStream::groupStart(int index) const
{
    const int key = keyAtOrBefore[index];
    return key < 0 ? 0 : key;
}

int VideoStream::groupEnd(int start) const
{
    int end = start + 1;
    while (end < int(packets.size()) && !packets[end].key)
        ++end;
    return end;
}

void VideoStream::rankGroup(int start)
{
    if (!lazyRanks || groupRanked[start])
        return;
    groupRanked[start] = 1;
    if (!rankInput && !rankInputFailed) {
        try {
            openInput(&rankInput, false);
        } catch (const MovieError &) {
            rankInputFailed = true;
        }
    }
    if (!rankInput)
        return;
    const int end = groupEnd(start);
    std::vector<int64_t> times(size_t(end - start), AV_NOPTS_VALUE);
    if (av_seek_frame(rankInput, streamIndex, packets[start].dts, AVSEEK_FLAG_BACKWARD) < 0)
        return;
    AVPacket *read = av_packet_alloc();
    if (!read)
        return;
    int seen = 0;
    while (seen < end - start && av_read_frame(rankInput, read) >= 0) {
        const int index = read->stream_index == streamIndex ? identify(read) : -1;
        if (index >= end) {
            av_packet_unref(read);
            break;
        }
        if (index >= start && times[size_t(index - start)] == AV_NOPTS_VALUE && read->pts != AV_NOPTS_VALUE) {
            times[size_t(index - start)] = read->pts;
            ++seen;
        }
        av_packet_unref(read);
    }
    av_packet_free(&read);

    // The group's pictures take the group's places in the order they are shown.
    std::vector<int> members;
    std::vector<int> places;
    for (int i = start; i < end; ++i) {
        if (packets[i].rank == NotAFrame)
            continue;
        if (times[size_t(i - start)] == AV_NOPTS_VALUE)
            return; // not all read: decode order stands
        members.push_back(i);
        places.push_back(packets[i].rank);
    }
    std::sort(places.begin(), places.end());
    std::stable_sort(members.begin(), members.end(),
                     [&](int a, int b) { return times[size_t(a - start)] < times[size_t(b - start)]; });
    for (size_t k = 0; k < members.size(); ++k) {
        packets[size_t(members[k])].rank = places[k];
        byRank[size_t(places[k])] = members[k];
    }
}

void VideoStream::rankAround(int rank)
{
    if (!lazyRanks)
        return;
    const int start = groupStart(byRank[rank]);
    rankGroup(start);
    // Decoding on into the next group needs its places, and a picture shown
    // before its group's keyframe is decoded from the group before.
    const int end = groupEnd(start);
    if (end < int(packets.size()))
        rankGroup(end);
    if (start > 0 && (packets[start].rank > rank || packets[start].rank == NotAFrame))
        rankGroup(groupStart(start - 1));
}

int VideoStream::identify(const AVPacket *read) const
{
    const auto find = [](const std::unordered_map<int64_t, int> &map, int64_t key) {
        const auto found = map.find(key);
        return found == map.end() ? -1 : found->second;
    };
    int index = -1;
    if (useBoth)
        index = find(indexByBoth, int64_t(bothKey(read->pos, read->dts)));
    else if (useDts && (preferDts || !usePos))
        index = find(indexByDts, read->dts);
    else if (usePos)
        index = find(indexByPos, read->pos);
    // Times worked out by the demuxer may differ after a seek: the size must match too.
    if (index >= 0 && packets[size_t(index)].size > 0 && packets[size_t(index)].size != read->size)
        return -1;
    return index;
}

int VideoStream::startKeyframe(int rank) const
{
    const int target = byRank[rank];
    if (countFromKeyframe) {
        const int group = groupStart(target);
        return group > 0 ? groupStart(group - 1) : 0;
    }
    int key = keyAtOrBefore[target];
    // Frames shown before their keyframe belong to the group before it. A
    // keyframe that is no frame (past the end of an edit) tells nothing of
    // where it is shown: the group before it is decoded too.
    if (key > 0 && packets[key].rank == NotAFrame)
        key = keyAtOrBefore[key - 1];
    while (key > 0 && packets[key].rank > rank)
        key = keyAtOrBefore[key - 1];
    return key < 0 ? 0 : key;
}

} // namespace vistrel
