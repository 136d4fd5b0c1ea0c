#pragma once

#include "movie/frameconverter.h"
#include "movie/moviesource.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

struct AVBSFContext;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVInputFormat;
struct AVPacket;

namespace vistrel {

/**
 * The first video stream of a movie file, opened with FFmpeg, with exact
 * random access to its frames.
 *
 * Frame i is the i-th picture in presentation order. Every packet is handed
 * to the decoder with its presentation rank as timestamp, so every decoded
 * picture says which frame it is, whatever the decoder drops or reorders.
 *
 * The packet table comes from the container's index where it has one (AVI
 * idx1/OpenDML, MP4/MOV sample tables): opening then reads no packet. For a
 * codec that reorders pictures, the presentation ranks inside one group of
 * pictures (from a keyframe to the packet before the next one in decode
 * order) are the group's own positions in a different order, so a group is
 * ranked from its packets' presentation times the first time it is needed,
 * reading its packets once through a second demuxer. Other files are read
 * packet by packet once while opening, with progress reported.
 *
 * Packets the demuxer marks as discarded (pictures outside every edit of an
 * edit list, pictures an overlapping fragment repeats) are decoded but are no
 * frames. An index that lists more than a cut-off file holds is cut where the
 * data ends. Where the times of a stream start again at a keyframe (joined
 * recordings), its pictures follow those before it; bare streams, whose times
 * the parser works out, number pictures in the order the decoder puts them out.
 *
 * In an AVI file the index is the stream position counted from the first
 * picture, so that empty chunks (repeated pictures) keep the movie's timing.
 * Packets before the first keyframe, and pictures shown before the first
 * keyframe that depend on what came before it, cannot be decoded and are no
 * frames. Streams whose container keeps no presentation times for a codec
 * that reorders frames (H.264 in AVI, raw streams) number a group's pictures
 * in the order the decoder puts them out, and start every decode one group
 * early.
 *
 * A request decodes forward from the current position when that is the
 * shorter way, else from the keyframe that starts the frame's group (the one
 * before, for a picture shown before its group's keyframe). A frame that
 * cannot be decoded costs at most that one group (two without presentation
 * times); nothing is decoded again from further back.
 */
class VideoStream : public MovieSource {
public:
    /// Called while a file without an index is read: bytes read so far and the file's size (0 when unknown).
    using Progress = std::function<void(qint64 done, qint64 total)>;

    /// Opens @p fileName; throws an MovieError descendant carrying the full message on failure.
    explicit VideoStream(const QString &fileName, const Progress &progress = {});
    ~VideoStream() override;
    VideoStream(const VideoStream &) = delete;
    VideoStream &operator=(const VideoStream &) = delete;

    /// Number of frames of the stream.
    int frameCount() const override
    {
        return positions.empty() ? pictureCount() : int(positions.back() - positions.front() + 1);
    }
    /// Duration of one frame in whole milliseconds.
    int frameTime() const override { return frameMs; }
    /// Frame size the stream declares, turned as its display matrix says.
    QSize frameSize() const override { return declaredSize; }
    /// Frame @p index (0 <= index < frameCount()); null when it cannot be decoded.
    QImage frame(int index) override;
    /// Frame @p index as the decoder gave it, with how it is turned; null when it cannot be decoded.
    DecodedFrame decodedFrame(int index) override;

    /// True when the packet table came from the container's index.
    bool fromIndex() const { return indexed; }
    /// Packets read while opening (0 for a file opened from its index).
    qint64 packetsScanned() const { return scanned; }
    /// Packets handed to the decoder since the file was opened.
    qint64 packetsDecoded() const { return decodedCount; }

private:
    /// More packets than this are not read (far beyond any movie a user captures from).
    static constexpr size_t MaxPackets = 10'000'000;

    /// One packet of the video stream, in decode order.
    struct Packet {
        int64_t pos;
        int64_t dts;
        int64_t pts;
        bool key;
        bool corrupt;
        int vopType;  ///< MPEG-4 part 2: coding type of the picture (2 = B), else -1
        int rank = 0; ///< place in presentation order; NotAFrame for a packet that shows nothing
        int size = 0;
        bool hidden = false; ///< decoded for the pictures after it, never shown (outside every edit)
    };
    static constexpr int NotAFrame = -1;

    void openInput(AVFormatContext **target, bool probeStreams);
    void closeInput();
    void findVideoStream();
    void openDecoder();
    bool readIndex();
    /// Keeps the index entries whose data the file holds wholly, up to the first one it does not.
    void dropMissingTail();
    /// True when the AVI chunk the index puts at packet @p index is there, of the index's size.
    bool chunkPresent(int index);
    void scanPackets(const Progress &progress);
    /// Where the data of a cut-off file whose index lists more than it holds ends; -1 when whole.
    int64_t indexedDataEnd();
    void mapPackets();
    void orderPackets();
    /**
     * Fills in the presentation times the container leaves out (MPEG-4 part 2
     * in AVI); false when there are none to sort by and the pictures are
     * counted from their keyframe instead.
     */
    bool settlePresentationTimes();
    /// Where the times of the stream start again at a keyframe, moves the later @p keys after the earlier
    /// ones.
    void followRestarts(std::vector<int64_t> &keys) const;
    /// Puts the presentation sort key of every packet in @p keys; false when some packet has none.
    bool presentationKeys(std::vector<int64_t> &keys) const;
    /// Ranks the packets by @p keys, or in decode order when not @p sorted, and fills byRank.
    void rankByKeys(const std::vector<int64_t> &keys, bool sorted);
    /// When every packet claims to be a keyframe, keeps only the first one as one (unless intra-only).
    void keepFirstKeyframeOnly();
    /// Marks the pictures shown before the first keyframe as not frames.
    void dropBeforeFirstKeyframe();
    void dropUndecodableStart();
    void listFrames();
    int groupStart(int index) const;
    int groupEnd(int start) const;
    void rankGroup(int start);
    void rankAround(int rank);
    void placeOnTimeline();
    void averageFrameTime();
    int pictureCount() const { return int(byRank.size()); }
    /// The picture of presentation rank @p rank, converted.
    QImage picture(int rank);
    /// Decodes the picture of presentation rank @p rank into held; false when it cannot be had.
    bool decodePicture(int rank);
    /// The presentation rank of frame @p index; -1 when there is none.
    int rankOfFrame(int index) const;

    int identify(const AVPacket *packet) const;
    /// Packets read again after a seek can be told apart.
    bool identifiable() const { return usePos || useDts || useBoth; }
    int startKeyframe(int rank) const;
    int countedRank(int64_t index);
    bool seekToPacket(int index);
    bool readFilePacket(AVPacket *packet);
    bool readStreamPacket(AVPacket *packet);
    bool readVideoPacket(AVPacket *packet);
    void resetUnpacking();
    bool decodeUntil(int rank);
    /// What one step of decodeUntil() came to: go on, the frame is cached, or it cannot be had.
    enum class DecodeStep { Again, Done, Failed };
    /// Takes the picture the decoder gave: the frame of @p rank is kept in held.
    DecodeStep takeDecoded(int rank);
    /// The decoder gave nothing (@p received): feeds it the next packet of the table.
    DecodeStep feedDecoder(int received);
    bool decodeFrom(int startIndex, int rank);
    void attachPalette(AVPacket *packet, int index);

    QString url;
    const AVInputFormat *inputFormat = nullptr;
    AVFormatContext *format = nullptr;
    AVCodecContext *decoder = nullptr;
    AVBSFContext *unpack = nullptr; ///< splits "packed" MPEG-4 B-frames into packets of their own
    bool unpackEnded = false;
    int readResult = 0; ///< last result of reading the file
    AVPacket *packet = nullptr;
    AVFrame *decoded = nullptr;
    int streamIndex = -1;
    int frameMs = 0;
    QSize declaredSize;

    std::vector<Packet> packets; ///< decode order
    std::vector<int> byRank;     ///< presentation rank -> decode index of every frame
    bool indexed = false;        ///< the table came from the container's index
    /// The groups of pictures are ranked when first needed (indexed, reordering codec).
    bool lazyRanks = false;
    std::vector<uint8_t> groupRanked;     ///< by decode index of a group's keyframe
    AVFormatContext *rankInput = nullptr; ///< second demuxer that reads a group's presentation times
    bool rankInputFailed = false;
    qint64 scanned = 0;
    qint64 decodedCount = 0;
    /// AVI: the stream position of every picture in presentation order. A
    /// position without a picture of its own (an empty chunk) repeats the one
    /// before it; empty when pictures follow each other without gaps.
    std::vector<int64_t> positions;
    std::vector<int> keyAtOrBefore; ///< decode index -> last keyframe at or before it, -1 for none
    std::unordered_map<int64_t, int> indexByPos;
    std::unordered_map<int64_t, int> indexByDts;
    /// By position and decode time together, where neither alone tells the packets apart (the
    /// same picture shown by two edits).
    std::unordered_map<int64_t, int> indexByBoth;
    static int64_t bothKey(int64_t pos, int64_t dts)
    {
        return int64_t(uint64_t(pos) * 0x9E3779B97F4A7C15ull ^ uint64_t(dts));
    }
    /// Colour tables carried by packets: (decode index, table), in decode order.
    std::vector<std::pair<int, std::vector<uint8_t>>> palettes;
    /// No presentation times at all for a codec that reorders: the pictures
    /// of a group take the group's places in the order the decoder puts
    /// them out. A decode starts one group early, so that pictures shown
    /// before their group's keyframe (open groups) come out too.
    bool countFromKeyframe = false;
    bool usePos = false;
    bool useDts = false;
    bool useBoth = false;
    bool preferDts = false; ///< the index gives chunk positions, not packet positions (AVI)
    bool intraOnly = false; ///< every picture is decoded on its own, at once

    // Decoder position.
    bool active = false;       ///< the decoder has been fed since the last seek
    bool drainSent = false;    ///< end of stream signalled to the decoder
    bool pendingValid = false; ///< the packet in pending is the next to feed
    AVPacket *pending = nullptr;
    bool paletteDue = false; ///< the next packet fed needs the colour table in effect
    int lastFed = -1;        ///< decode index of the last packet fed
    int runStartRank = 0;    ///< rank of the keyframe decoding started from
    int lastOutput = -1;     ///< rank of the last decoded frame
    int outputCount = 0;     ///< frames received since the last seek
    int outputGroup = -1;    ///< counting from the keyframe: group of the last frame received
    int outputInGroup = 0;   ///< counting from the keyframe: frames of that group received
    int targetIndex = -1;    ///< decode index of the frame asked for
    int feedLimit = 0;       ///< last decode index worth feeding for that frame

    FrameConverter converter;
    /// The last picture taken from the decoder, and how it is turned.
    AVFrame *held = nullptr;
    FrameOrientation heldOrientation;
    int heldIndex = -1; ///< rank of held; -1 for none
    QImage cached;      ///< held converted, once asked for
    int cachedIndex = -1;
};

} // namespace vistrel
