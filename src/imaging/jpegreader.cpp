#include "imaging/jpegreader.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace vistrel {

namespace {

/// libjpeg's error manager with the place to jump back to on a fatal error.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

/// Warnings about damaged data are not fatal and not shown: the picture decodes as far as it can.
void ignoreMessage(j_common_ptr, int) {}

constexpr int App1 = JPEG_APP0 + 1;

quint32 readWord(const unsigned char *p, int bytes, bool bigEndian)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(p[bigEndian ? i : bytes - 1 - i]) << (8 * (bytes - 1 - i));
    return value;
}

/// The two source pixels and the upper one's weight (of 1 << 16) that one destination index of an axis
/// blends.
struct LinearTaps {
    std::vector<int> low, high;
    std::vector<quint32> weight;
};

/**
 * Taps that spread the first @p extent pixels of an axis of @p size pixels
 * (extent < size) over all @p size pixels: destination pixel i samples at
 * (i + 0.5) * extent / size - 0.5, linearly between its neighbours.
 */
LinearTaps linearTaps(int size, double extent)
{
    LinearTaps taps;
    taps.low.resize(size);
    taps.high.resize(size);
    taps.weight.resize(size);
    for (int i = 0; i < size; ++i) {
        const double at = std::clamp((i + 0.5) * extent / size - 0.5, 0.0, double(size - 1));
        const int low = std::min(int(at), size - 1);
        taps.low[i] = low;
        taps.high[i] = std::min(low + 1, size - 1);
        taps.weight[i] = quint32(std::lround((at - low) * 65536));
    }
    return taps;
}

/// @p a and @p b blended channel by channel, @p weight (of 1 << 16) of @p b; alpha 0xFF.
inline QRgb blend(QRgb a, QRgb b, quint32 weight)
{
    const quint32 keep = 65536 - weight;
    const auto channel = [&](int shift) {
        return (((a >> shift) & 0xFF) * keep + ((b >> shift) & 0xFF) * weight + 32768) >> 16 << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

/**
 * @p reduced, whose last column and row hold a partial block of the stored
 * picture when @p extent (the stored size divided by the reduction) is not
 * whole, spread so that the stored picture's edges fall on the image's edges:
 * each side then covers exactly the stored picture, as a full decode does.
 */
QImage withoutPartialBlocks(const QImage &reduced, QSizeF extent)
{
    QImage result = reduced;
    const int width = reduced.width(), height = reduced.height();
    if (extent.width() < width) {
        const LinearTaps taps = linearTaps(width, extent.width());
        QImage spread(width, height, QImage::Format_RGB32);
        if (spread.isNull())
            return QImage();
        for (int y = 0; y < height; ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(result.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(spread.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = blend(from[taps.low[x]], from[taps.high[x]], taps.weight[x]);
        }
        result = spread;
    }
    if (extent.height() < height) {
        const LinearTaps taps = linearTaps(height, extent.height());
        QImage spread(width, height, QImage::Format_RGB32);
        if (spread.isNull())
            return QImage();
        for (int y = 0; y < height; ++y) {
            const auto *low = reinterpret_cast<const QRgb *>(result.constScanLine(taps.low[y]));
            const auto *high = reinterpret_cast<const QRgb *>(result.constScanLine(taps.high[y]));
            auto *to = reinterpret_cast<QRgb *>(spread.scanLine(y));
            for (int x = 0; x < width; ++x)
                to[x] = blend(low[x], high[x], taps.weight[y]);
        }
        result = spread;
    }
    return result;
}

} // namespace

struct JpegReader::State {
    jpeg_decompress_struct info;
    ErrorManager error;
    bool created = false;
    bool headerRead = false;
};

// The functions that call setjmp hold only plain values, so the jump back
// skips no destructor and reads no value changed after the setjmp.
namespace {

bool readHeaderGuarded(jpeg_decompress_struct *info, ErrorManager *error, const unsigned char *data,
                       unsigned long size)
{
    if (setjmp(error->jump))
        return false;
    jpeg_mem_src(info, data, size);
    jpeg_save_markers(info, App1, 0xFFFF);
    return jpeg_read_header(info, TRUE) == JPEG_HEADER_OK;
}

bool startGuarded(jpeg_decompress_struct *info, ErrorManager *error, unsigned denominator)
{
    if (setjmp(error->jump))
        return false;
    info->scale_num = 1;
    info->scale_denom = denominator;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    info->out_color_space = JCS_EXT_BGRA; // the bytes of an RGB32 pixel, alpha 0xFF
#else
    info->out_color_space = JCS_EXT_ARGB;
#endif
    return jpeg_start_decompress(info);
}

bool readRowsGuarded(jpeg_decompress_struct *info, ErrorManager *error, unsigned char *bits,
                     qsizetype bytesPerLine, const DecodeProgress *progress)
{
    if (setjmp(error->jump))
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = bits + qsizetype(info->output_scanline) * bytesPerLine;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
        if (*progress && !(*progress)(info->output_scanline, info->output_height))
            return false;
    }
    return true;
}

} // namespace

JpegReader::JpegReader(const QByteArray &bytes) : bytes(bytes), state(std::make_unique<State>())
{
    state->info.err = jpeg_std_error(&state->error.pub);
    state->error.pub.error_exit = errorExit;
    state->error.pub.emit_message = ignoreMessage;
    jpeg_create_decompress(&state->info);
    state->created = true;
}

JpegReader::~JpegReader()
{
    if (state->created)
        jpeg_destroy_decompress(&state->info);
}

bool JpegReader::looksLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 3 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8 && uchar(bytes[2]) == 0xFF;
}

bool JpegReader::readHeader()
{
    if (!looksLikeJpeg(bytes))
        return false;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (!readHeaderGuarded(&state->info, &state->error, data, static_cast<unsigned long>(bytes.size())))
        return false;
    const J_COLOR_SPACE space = state->info.jpeg_color_space;
    if (space != JCS_YCbCr && space != JCS_GRAYSCALE && space != JCS_RGB) {
        unsupportedColours = true;
        return false;
    }
    for (jpeg_saved_marker_ptr marker = state->info.marker_list; marker; marker = marker->next) {
        if (marker->marker == App1) {
            exifOrientation = exifOrientationOf(marker->data, qsizetype(marker->data_length));
            if (exifOrientation != 1)
                break;
        }
    }
    state->headerRead = true;
    return true;
}

QSize JpegReader::size() const
{
    if (!state->headerRead)
        return QSize();
    return QSize(int(state->info.image_width), int(state->info.image_height));
}

bool JpegReader::otherColourSpace() const
{
    return unsupportedColours;
}

int JpegReader::orientation() const
{
    return exifOrientation;
}

QImage JpegReader::read(int denominator, const DecodeProgress &progress)
{
    if (!state->headerRead || (denominator != 1 && denominator != 2 && denominator != 4 && denominator != 8))
        return QImage();
    if (!startGuarded(&state->info, &state->error, unsigned(denominator)))
        return QImage();
    QImage image(int(state->info.output_width), int(state->info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    if (!readRowsGuarded(&state->info, &state->error, image.bits(), image.bytesPerLine(), &progress))
        return QImage();
    const QSizeF extent(double(state->info.image_width) / denominator,
                        double(state->info.image_height) / denominator);
    if (extent.width() < image.width() || extent.height() < image.height())
        return withoutPartialBlocks(image, extent);
    return image;
}

int exifOrientationOf(const unsigned char *data, qsizetype size)
{
    // "Exif\0\0", then a TIFF header: byte order, 42, offset of the first directory.
    constexpr qsizetype Tiff = 6;
    if (size < Tiff + 8 || std::memcmp(data, "Exif\0\0", 6) != 0)
        return 1;
    const unsigned char *tiff = data + Tiff;
    const qsizetype length = size - Tiff;
    bool bigEndian = false;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] != 'I' || tiff[1] != 'I')
        return 1;
    if (readWord(tiff + 2, 2, bigEndian) != 42)
        return 1;
    const quint32 directory = readWord(tiff + 4, 4, bigEndian);
    if (directory > quint32(length) || length - directory < 2)
        return 1;
    const quint32 entries = readWord(tiff + directory, 2, bigEndian);
    constexpr quint32 Orientation = 0x0112, Short = 3;
    for (quint32 i = 0; i < entries; ++i) {
        const qsizetype entry = qsizetype(directory) + 2 + qsizetype(i) * 12;
        if (entry + 12 > length)
            return 1;
        const unsigned char *p = tiff + entry;
        if (readWord(p, 2, bigEndian) != Orientation)
            continue;
        if (readWord(p + 2, 2, bigEndian) != Short || readWord(p + 4, 4, bigEndian) < 1)
            return 1;
        const quint32 value = readWord(p + 8, 2, bigEndian);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

bool orientationSwapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

QImage applyOrientation(const QImage &image, int orientation)
{
    // Turns by multiples of 90 degrees move whole pixels, with no resampling.
    const auto turned = [](const QImage &source, qreal degrees) {
        return source.transformed(QTransform().rotate(degrees));
    };
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return turned(image, 180);
    case 4:
        return image.mirrored(false, true);
    case 5:
        return turned(image, 90).mirrored(true, false);
    case 6:
        return turned(image, 90);
    case 7:
        return turned(image, 90).mirrored(false, true);
    case 8:
        return turned(image, 270);
    default:
        return image;
    }
}

} // namespace vistrel
