/*
 * Converts PQ and HLG pictures to 8-bit BT.709 RGB through a libavfilter graph built from a zscale
 * and tonemap chain. prepare remembers the seven fields of the last frame's description. It
 * rebuilds the graph only when one of them changes, so a description that failed is not tried
 * again. map pushes one frame through source and sink into a frame the mapper owns and reuses.
 */
#include "movie/tonemapper.h"

#include <QByteArray>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

namespace vistrel {

namespace {

/// zimg's name of @p transfer, for the transfers mapped here.
const char *transferName(int transfer)
{
    // Only reached for frames that needsMapping accepts, so every transfer other than PQ is HLG
    // here.
    return transfer == AVCOL_TRC_SMPTE2084 ? "smpte2084" : "arib-std-b67";
}

} // namespace

// release keeps mapped across rebuilds, so it is freed separately here.
ToneMapper::~ToneMapper()
{
    release();
    av_frame_free(&mapped);
}

bool ToneMapper::needsMapping(const AVFrame *frame)
{
    return frame && (frame->color_trc == AVCOL_TRC_SMPTE2084 || frame->color_trc == AVCOL_TRC_ARIB_STD_B67);
}

// Forgets the remembered description, so the next prepare builds a fresh graph.
void ToneMapper::release()
{
    avfilter_graph_free(&graph);
    source = sink = nullptr;
    width = height = 0;
    format = transfer = primaries = colorSpace = colorRange = -1;
}

bool ToneMapper::prepare(const AVFrame *frame)
{
    const bool same = frame->width == width && frame->height == height && frame->format == format &&
                      frame->color_trc == transfer && frame->color_primaries == primaries &&
                      frame->colorspace == colorSpace && frame->color_range == colorRange;
    if (same)
        return graph != nullptr; // a description that failed once is not tried again for every picture
    // The description is stored before building, so a failed build is remembered and not retried
    // for the same pictures.
    release();
    width = frame->width;
    height = frame->height;
    format = frame->format;
    transfer = frame->color_trc;
    primaries = frame->color_primaries;
    colorSpace = frame->colorspace;
    colorRange = frame->color_range;
    // Unknown pixel formats are refused before any graph is allocated.
    if (!av_pix_fmt_desc_get(AVPixelFormat(frame->format)))
        return false;
    graph = avfilter_graph_alloc();
    if (!graph)
        return false;
    graph->nb_threads = 1;

    // A 3840x2160 frame gives "video_size=3840x2160:pix_fmt=" followed by the format's number and
    // the fixed time base and aspect.
    const QByteArray sourceArguments = QByteArray("video_size=") + QByteArray::number(frame->width) + 'x' +
                                       QByteArray::number(frame->height) +
                                       ":pix_fmt=" + QByteArray::number(frame->format) +
                                       ":time_base=1/25:pixel_aspect=1/1";
    // The filters belong to the graph, so freeing it leaves source and sink dangling; they are
    // cleared.
    if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in",
                                     sourceArguments.constData(), nullptr, graph) < 0 ||
        avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                     graph) < 0) {
        avfilter_graph_free(&graph);
        source = sink = nullptr;
        return false;
    }

    // What the stream leaves unsaid is taken as phones and cameras write it: BT.2020, limited range.
    const bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    const bool bt2020 =
        frame->color_primaries == AVCOL_PRI_BT2020 || frame->color_primaries == AVCOL_PRI_UNSPECIFIED;
    // Primaries that are neither BT.2020 nor unspecified go by FFmpeg's own name for them.
    const char *primariesIn = bt2020 ? "bt2020" : av_color_primaries_name(frame->color_primaries);
    const char *matrixIn =
        frame->colorspace == AVCOL_SPC_UNSPECIFIED ? "bt2020nc" : av_color_space_name(frame->colorspace);
    const QByteArray chain =
        QByteArray("zscale=tin=") + transferName(frame->color_trc) + ":pin=" + primariesIn +
        ":min=" + matrixIn + ":rin=" + (fullRange ? "full" : "limited") +
        ":t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
        "zscale=t=bt709:m=bt709:r=full,format=gbrp";

    // The buffer's output is labelled "in" and the sink's input "out", the labels the parser joins
    // to the chain's unlabelled ends.
    AVFilterInOut *outputs = avfilter_inout_alloc();
    AVFilterInOut *inputs = avfilter_inout_alloc();
    bool built = outputs && inputs;
    if (built) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        outputs->pad_idx = 0;
        outputs->next = nullptr;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        inputs->pad_idx = 0;
        inputs->next = nullptr;
        built = avfilter_graph_parse_ptr(graph, chain.constData(), &inputs, &outputs, nullptr) >= 0 &&
                avfilter_graph_config(graph, nullptr) >= 0;
    }
    // Freed on every path: parsing may take over or leave parts of the lists, and null lists are
    // accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (!built) {
        avfilter_graph_free(&graph);
        source = sink = nullptr;
        return false;
    }
    return true;
}

const AVFrame *ToneMapper::map(const AVFrame *frame)
{
    if (!needsMapping(frame) || !prepare(frame))
        return nullptr;
    // Allocated once, then reused for every picture.
    if (!mapped && !(mapped = av_frame_alloc()))
        return nullptr;
    // Drops the previous result, which map's callers may hold only until this call.
    av_frame_unref(mapped);
    // The source keeps its own reference: the decoder's frame is left as it is.
    if (av_buffersrc_write_frame(source, frame) < 0 || av_buffersink_get_frame(sink, mapped) < 0) {
        // zimg refuses some descriptions only when it meets a picture: not tried again for them.
        avfilter_graph_free(&graph);
        source = sink = nullptr;
        return nullptr;
    }
    return mapped;
}

} // namespace vistrel
