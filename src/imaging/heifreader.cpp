#include "imaging/heifreader.h"

#include <libheif/heif.h>

#include <memory>

namespace vistrel {

namespace {

struct ContextDeleter {
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct HandleDeleter {
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};
struct ImageDeleter {
    void operator()(heif_image *image) const { heif_image_release(image); }
};

} // namespace

bool looksLikeHeif(const QByteArray &bytes)
{
    if (bytes.size() < 12)
        return false;
    switch (heif_check_filetype(reinterpret_cast<const uint8_t *>(bytes.constData()), int(bytes.size()))) {
    case heif_filetype_yes_supported:
        return true;
    case heif_filetype_maybe:
        // The general image brand "mif1" names no codec: libheif reads the
        // file when it decodes the pictures inside, which only reading tells.
        return bytes.mid(4, 8) == "ftypmif1";
    default:
        return false;
    }
}

namespace {

/// The context of the HEIF file in @p bytes, its header read; null when libheif does not take it.
std::unique_ptr<heif_context, ContextDeleter> openHeif(const QByteArray &bytes)
{
    if (!looksLikeHeif(bytes))
        return nullptr;
    // libheif registers its decoders here, once, before pictures are read on several threads.
    static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
    Q_UNUSED(initialised);
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context || heif_context_read_from_memory_without_copy(context.get(), bytes.constData(),
                                                               size_t(bytes.size()), nullptr)
                            .code != heif_error_Ok)
        return nullptr;
    return context;
}

/// The primary picture's handle in @p context; null when there is none.
std::unique_ptr<heif_image_handle, HandleDeleter> primaryHandle(heif_context *context)
{
    heif_image_handle *rawHandle = nullptr;
    if (heif_context_get_primary_image_handle(context, &rawHandle).code != heif_error_Ok)
        return nullptr;
    return std::unique_ptr<heif_image_handle, HandleDeleter>(rawHandle);
}

} // namespace

QSize heifSize(const QByteArray &bytes)
{
    const auto context = openHeif(bytes);
    const auto handle = context ? primaryHandle(context.get()) : nullptr;
    if (!handle)
        return QSize();
    return QSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()));
}

QImage readHeif(const QByteArray &bytes, qint64 maxPixels)
{
    const auto context = openHeif(bytes);
    if (!context)
        return QImage();
    const auto handle = primaryHandle(context.get());
    if (!handle)
        return QImage();

    const qint64 width = heif_image_handle_get_width(handle.get());
    const qint64 height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || width * height > maxPixels)
        return QImage();

    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    heif_image *rawImage = nullptr;
    if (heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr)
                .code != heif_error_Ok ||
        !rawImage)
        return QImage();
    const std::unique_ptr<heif_image, ImageDeleter> image(rawImage);

    int stride = 0;
    const uint8_t *pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decodedWidth = heif_image_get_primary_width(image.get());
    const int decodedHeight = heif_image_get_primary_height(image.get());
    if (!pixels || decodedWidth <= 0 || decodedHeight <= 0 ||
        qint64(decodedWidth) * decodedHeight > maxPixels)
        return QImage();

    QImage::Format format = QImage::Format_RGB888;
    QImage::Format target = QImage::Format_RGB32;
    if (alpha) {
        const bool premultiplied = heif_image_handle_is_premultiplied_alpha(handle.get()) != 0;
        format = premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
        target = premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    }
    // The decoded plane belongs to libheif: the conversion makes the copy the picture keeps.
    const QImage view(pixels, decodedWidth, decodedHeight, stride, format);
    return view.convertToFormat(target);
}

} // namespace vistrel
