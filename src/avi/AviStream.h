#pragma once

#include "avi/FrameConverter.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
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
 * In an AVI file the index is the stream position counted from the first
 * picture, so that empty chunks (repeated pictures) keep the movie's timing.
 *
 * Opening reads every packet of the stream once to learn the frame count,
 * the keyframes and the presentation order. Frame i is the i-th frame in
 * presentation order. Each packet is handed to the decoder with its
 * presentation rank as timestamp, so every decoded frame says which frame it
 * is. Streams whose container keeps no presentation times for a codec that
 * reorders frames count the frames from the keyframe instead. A request decodes forward from the current
 * position when that is the shorter way, else from the nearest keyframe before the frame.
 */
class AviStream {
public:
    /// Opens @p fileName; throws an EAVIError descendant carrying the full message on failure.
    explicit AviStream(const QString &fileName);
    ~AviStream();
    AviStream(const AviStream &) = delete;
    AviStream &operator=(const AviStream &) = delete;

    /// Number of frames of the stream.
    int frameCount() const
    {
        return positions.empty() ? pictureCount() : int(positions.back() - positions.front() + 1);
    }
    /// Duration of one frame in whole milliseconds.
    int frameTime() const { return frameMs; }
    /// Frame size the stream declares.
    QSize frameSize() const { return declaredSize; }
    /// Frame @p index (0 <= index < frameCount()); null when it cannot be decoded.
    QImage frame(int index);

private:
    /// One packet of the video stream, in decode order.
    struct Packet {
        int64_t pos;
        int64_t dts;
        int64_t pts;
        bool key;
        bool corrupt;
        int vopType;  ///< MPEG-4 part 2: coding type of the picture (2 = B), else -1
        int rank = 0; ///< place in presentation order
    };

    void openInput(bool probeStreams);
    void closeInput();
    void findVideoStream();
    void openDecoder();
    void scanPackets();
    void orderPackets();
    void placeOnTimeline();
    int pictureCount() const { return int(packets.size()); }
    QImage picture(int rank);

    int identify(const AVPacket *packet) const;
    int startKeyframe(int rank) const;
    bool seekToPacket(int index);
    bool readFilePacket(AVPacket *packet);
    bool readStreamPacket(AVPacket *packet);
    bool readVideoPacket(AVPacket *packet);
    void resetUnpacking();
    bool decodeUntil(int rank);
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
    std::vector<int> byRank;     ///< presentation rank -> decode index
    /// AVI: the stream position of every picture in presentation order. A
    /// position without a picture of its own (an empty chunk) repeats the one
    /// before it; empty when pictures follow each other without gaps.
    std::vector<int64_t> positions;
    std::vector<int> keyAtOrBefore; ///< decode index -> last keyframe at or before it, -1 for none
    std::unordered_map<int64_t, int> indexByPos;
    std::unordered_map<int64_t, int> indexByDts;
    /// Colour tables carried by packets: (decode index, table), in decode order.
    std::vector<std::pair<int, std::vector<uint8_t>>> palettes;
    /// No presentation times at all for a codec that reorders: frames are
    /// counted from the keyframe a decode starts at (closed groups of pictures).
    bool countFromKeyframe = false;
    bool usePos = false;
    bool useDts = false;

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

    FrameConverter converter;
    QImage cached;
    int cachedIndex = -1;
};

} // namespace vistrel
