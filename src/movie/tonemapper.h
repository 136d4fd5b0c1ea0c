#pragma once

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace vistrel {

/**
 * Brings high-dynamic-range pictures (PQ or HLG transfer, as recent phones
 * record by default) to ordinary BT.709 colours the way FFmpeg's usual
 * recipe shows them: zimg's conversion to linear light with 100 cd/m2 as
 * 1.0, BT.2020 primaries to BT.709, Hable's curve over the signal's peak
 * (its light-level data, else 1000 cd/m2) without desaturation, and BT.709's
 * transfer back, all through libavfilter. Keeps one filter graph for as long
 * as the pictures keep their size and colour description.
 */
class ToneMapper {
public:
    ToneMapper() = default;
    ~ToneMapper();
    ToneMapper(const ToneMapper &) = delete;
    ToneMapper &operator=(const ToneMapper &) = delete;

    /// True when @p frame carries high-dynamic-range signal that needs mapping.
    static bool needsMapping(const AVFrame *frame);

    /**
     * @p frame mapped to 8-bit planar RGB (AV_PIX_FMT_GBRP) in BT.709;
     * null when it cannot be mapped. The result belongs to the mapper and
     * stays valid until the next call.
     */
    const AVFrame *map(const AVFrame *frame);

private:
    bool prepare(const AVFrame *frame);
    void release();

    AVFilterGraph *graph = nullptr;
    AVFilterContext *source = nullptr;
    AVFilterContext *sink = nullptr;
    AVFrame *mapped = nullptr;
    int width = 0;
    int height = 0;
    int format = -1;
    int transfer = -1;
    int primaries = -1;
    int colorSpace = -1;
    int colorRange = -1;
};

} // namespace vistrel
