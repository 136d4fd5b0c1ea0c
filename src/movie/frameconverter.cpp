#include "movie/frameconverter.h"

#include "imaging/picturefile.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vistrel {

FrameConverter::~FrameConverter()
{
    sws_freeContext(context);
}

bool FrameConverter::prepare(const AVFrame *frame)
{
    if (context && frame->width == width && frame->height == height && frame->format == format &&
        frame->colorspace == colorSpace && frame->color_range == colorRange)
        return true;
    sws_freeContext(context);
    context = nullptr;
    width = height = 0;
    format = colorSpace = colorRange = -1;

    const AVPixelFormat source = AVPixelFormat(frame->format);
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(source);
    if (!descriptor || !sws_isSupportedInput(source))
        return false;
    // The scaler's fast YUV converters leave the last pixels of a row unwritten
    // when the width is not a multiple of their block; other widths take the
    // exact path.
    const int flags = frame->width % 16 == 0 ? SWS_BILINEAR : SWS_BILINEAR | SWS_ACCURATE_RND;
    context = sws_getContext(frame->width, frame->height, source, frame->width, frame->height,
                             AV_PIX_FMT_RGB32, flags, nullptr, nullptr, nullptr);
    if (!context)
        return false;

    // YUV sources: use the matrix and range the stream declares (BT.601, limited range when unsaid).
    const bool yuv =
        !(descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) && descriptor->nb_components >= 3;
    if (yuv) {
        const bool jpegFormat = source == AV_PIX_FMT_YUVJ420P || source == AV_PIX_FMT_YUVJ422P ||
                                source == AV_PIX_FMT_YUVJ444P || source == AV_PIX_FMT_YUVJ440P ||
                                source == AV_PIX_FMT_YUVJ411P;
        const int fullRange = jpegFormat || frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        int space = frame->colorspace;
        if (space == AVCOL_SPC_UNSPECIFIED || space == AVCOL_SPC_RGB || space < 0 ||
            space > AVCOL_SPC_BT2020_CL)
            space = SWS_CS_DEFAULT;
        sws_setColorspaceDetails(context, sws_getCoefficients(space), fullRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    hasAlpha = descriptor->flags & (AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_PAL);
    width = frame->width;
    height = frame->height;
    format = frame->format;
    colorSpace = frame->colorspace;
    colorRange = frame->color_range;
    return true;
}

FrameOrientation FrameConverter::orientationOf(const AVFrame *frame)
{
    // A frame's own display matrix (an H.264 orientation message) outranks the stream's, and holds
    // for the frames after it, as the message does.
    const AVFrameSideData *matrix =
        frame ? av_frame_get_side_data(frame, AV_FRAME_DATA_DISPLAYMATRIX) : nullptr;
    if (matrix && matrix->size >= 9 * sizeof(int32_t)) {
        messageOrientation =
            FrameOrientation::fromDisplayMatrix(reinterpret_cast<const int32_t *>(matrix->data));
        hasMessageOrientation = true;
    }
    return hasMessageOrientation ? messageOrientation : streamOrientation;
}

bool FrameConverter::convert(const AVFrame *frame, const FrameOrientation &orientation, QImage &image)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || frame->width > MaxSide ||
        frame->height > MaxSide || qint64(frame->width) * frame->height > MaxPixels)
        return false;
    // What cannot be tone-mapped (a colour description zimg does not know) is shown as it is coded.
    const AVFrame *mapped = ToneMapper::needsMapping(frame) ? toneMapper.map(frame) : nullptr;
    if (mapped)
        frame = mapped;
    if (orientation.isUpright())
        return convertStored(frame, image);
    if (!convertStored(frame, stored))
        return false;
    image = orientation.apply(stored);
    return !image.isNull();
}

bool FrameConverter::convertStored(const AVFrame *frame, QImage &image)
{
    if (!prepare(frame))
        return false;
    // Reusing the pixels of the last frame, once its caller has let it go, spares the
    // allocation and the page faults of a fresh image for every frame.
    if (image.isNull() || !image.isDetached() || image.width() != frame->width ||
        image.height() != frame->height || image.format() != QImage::Format_RGB32) {
        image = QImage(frame->width, frame->height, QImage::Format_RGB32);
        if (image.isNull())
            return false;
    }
    uint8_t *destination[4] = {image.bits(), nullptr, nullptr, nullptr};
    int destinationStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(context, frame->data, frame->linesize, 0, frame->height, destination, destinationStride) !=
        frame->height)
        return false;
    // What the movie's alpha or colour table leaves transparent is composed over black, as in a
    // picture of the same file; other sources come out of the scaler opaque already.
    if (hasAlpha) {
        image.reinterpretAsFormat(QImage::Format_ARGB32);
        image = composedOverBlack(image);
    }
    return !image.isNull();
}

} // namespace vistrel
