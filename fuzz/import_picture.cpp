// Feeds arbitrary bytes to the picture reader (which chooses its decoder by the
// content: JPEG, PNG, HEIF, every Qt image format, then FFmpeg's image decoders), in
// full and reduced for a small placement, and what decodes on through the
// resampler and the frame cut. The input is named like a TGA file, the one
// format that goes by its name: every reader that goes by the content still
// comes first, and TGA's decoder gets whatever none of them takes.

#include "imaging/cropgeometry.h"
#include "imaging/picturefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

bool writeInput(const QString &path, const uint8_t *data, size_t size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

void readAndPlace(const QString &path, QSize placedSize)
{
    const QImage picture = vistrel::loadPictureFile(path, placedSize);
    if (picture.isNull())
        return;
    if (picture.format() != QImage::Format_RGB32)
        __builtin_trap();
    // Large pictures are only decoded: scaling them adds time, not coverage.
    if (qint64(picture.width()) * picture.height() > 1 << 20)
        return;
    const QImage frame = vistrel::CropGeometry::placeOnFrame(picture, QRect(-3, 5, 300, 50), QSize(256, 64));
    if (frame.size() != QSize(256, 64))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    // The decoders' warnings about each broken input would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::unique_ptr<QTemporaryDir> dir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/fuzz_picture-XXXXXX"));
    const QString path = dir->filePath(QStringLiteral("input.tga"));
    if (!writeInput(path, data, size))
        return 0;
    vistrel::isPictureFile(path);
    readAndPlace(path, QSize());
    readAndPlace(path, QSize(16, 8));
    return 0;
}
