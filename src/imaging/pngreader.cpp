#include "imaging/pngreader.h"

#include <climits>
#include <csetjmp>
#include <cstring>

#include <png.h>

namespace vistrel {

namespace {

/// The bytes libpng reads from and how far it has read.
struct Source {
    const QByteArray *bytes = nullptr;
    qsizetype offset = 0;
};

void readData(png_structp png, png_bytep data, size_t length)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    if (qsizetype(length) > source->bytes->size() - source->offset)
        png_error(png, "data cut short");
    std::memcpy(data, source->bytes->constData() + source->offset, length);
    source->offset += qsizetype(length);
}

[[noreturn]] void errorExit(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

/// Warnings about damaged ancillary data are not fatal and not shown.
void ignoreWarning(png_structp, png_const_charp) {}

// The functions that call setjmp hold only plain values, so the jump back
// skips no destructor and reads no value changed after the setjmp.

bool readInfoGuarded(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    return true;
}

/// Asks for 8-bit RGB32 rows whatever is stored; the number of interlace passes, 0 on failure.
int startGuarded(png_structp png, png_infop info, bool *alpha)
{
    if (setjmp(png_jmpbuf(png)))
        return 0;
    const int colourType = png_get_color_type(png, info);
    // The PNG standard's scaling, round(v * 255 / 65535), not the high byte alone.
    png_set_scale_16(png);
    // Palette to RGB, grey below 8 bits to 8 bits, a tRNS chunk to an alpha channel.
    png_set_expand(png);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    *alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png); // the bytes of an RGB32 pixel: B, G, R, A
    if (!*alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
#else
    png_set_swap_alpha(png); // A, R, G, B
    if (!*alpha)
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
#endif
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(png_get_image_width(png, info)) * 4)
        return 0;
    return passes;
}

/// Every pass's rows into @p image; false on damaged data or when @p progress says stop.
bool readRowsGuarded(png_structp png, QImage *image, int passes, const DecodeProgress *progress)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int height = image->height();
    const qint64 total = qint64(passes) * height;
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, image->scanLine(y), nullptr);
            if (*progress && !(*progress)(qint64(pass) * height + y + 1, total))
                return false;
        }
    }
    return true;
}

/// @p image's colours over black, in place: each channel keeps the part its alpha lets through.
void composeOverBlack(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            const int a = qAlpha(c);
            if (a == 255)
                continue;
            // Rounded to the nearest level: c * a / 255.
            const auto part = [a](int channel) { return (channel * a + 127) / 255; };
            line[x] = qRgb(part(qRed(c)), part(qGreen(c)), part(qBlue(c)));
        }
    }
}

} // namespace

struct PngReader::State {
    Source source;
    png_structp png = nullptr;
    png_infop info = nullptr;
    bool headerRead = false;
};

PngReader::PngReader(const QByteArray &bytes) : state(std::make_unique<State>())
{
    state->source.bytes = &bytes;
    state->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorExit, ignoreWarning);
    if (state->png)
        state->info = png_create_info_struct(state->png);
}

PngReader::~PngReader()
{
    if (state->png)
        png_destroy_read_struct(&state->png, state->info ? &state->info : nullptr, nullptr);
}

bool PngReader::looksLikePng(const QByteArray &bytes)
{
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.constData()), 0, 8) == 0;
}

bool PngReader::readHeader()
{
    if (!state->info || !looksLikePng(*state->source.bytes))
        return false;
    png_set_read_fn(state->png, &state->source, readData);
    if (!readInfoGuarded(state->png, state->info))
        return false;
    state->headerRead =
        png_get_image_width(state->png, state->info) > 0 && png_get_image_height(state->png, state->info) > 0;
    return state->headerRead;
}

QSize PngReader::size() const
{
    if (!state->headerRead)
        return QSize();
    const png_uint_32 width = png_get_image_width(state->png, state->info);
    const png_uint_32 height = png_get_image_height(state->png, state->info);
    // libpng refuses sides beyond 2^31 - 1; ours stop at int.
    if (width > png_uint_32(INT_MAX) || height > png_uint_32(INT_MAX))
        return QSize();
    return QSize(int(width), int(height));
}

QImage PngReader::read(const DecodeProgress &progress)
{
    const QSize pictureSize = size();
    if (pictureSize.isEmpty())
        return QImage();
    bool alpha = false;
    const int passes = startGuarded(state->png, state->info, &alpha);
    if (passes <= 0)
        return QImage();
    QImage image(pictureSize, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return QImage();
    if (!readRowsGuarded(state->png, &image, passes, &progress))
        return QImage();
    if (alpha) {
        composeOverBlack(image);
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    return image;
}

} // namespace vistrel
