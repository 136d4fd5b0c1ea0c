/*
 * Reads and writes KBM files: a 16-byte header with big-endian words, followed by one packed block
 * per frame in which three bytes hold two pixels of 4-bit channels. load() runs readFile, which
 * checks the header's lengths against the file size, derives block size, bytes per pixel and
 * pixels per group, and then decodes each block into a bitmap. save() first runs convertFrames to
 * repack every bitmap into packedFrames, then writeFile writes the header and blocks through
 * QSaveFile. Each change to the frame list reaches imagesChange, which recomputes frameCount and
 * dataBlocks before onChange.
 */
#include "format/kbmfile.h"

#include "format/kbmerror.h"
#include "format/kbmrows.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <new>

namespace vistrel {

namespace {

const QString MsgFileInUse = QStringLiteral("The file could not be accessed!");
const QString MsgHeader = QStringLiteral("Error retrieving header!");
const QString MsgCorrupt = QStringLiteral("Could not load file, it probably is corrupt!");
const QString MsgVersion = QStringLiteral("This KBM File format is not supported! (Version)");
const QString MsgTech = QStringLiteral("This KBM File format is not supported! (Technology)");
const QString MsgColorDepth =
    QStringLiteral("This KBM File format (8-Bit Color) is not supported! (Technology)");
const QString MsgConvert = QStringLiteral("Error while applying the changes you made!");
const QString MsgSave = QStringLiteral("Could not save file!");
const QString MsgSetInfo = QStringLiteral("Error setting information! Please reload the KBM file!");
const QString MsgBitmapConversion = QStringLiteral("Bitmap conversion error!");
const QString MsgOutOfMemory = QStringLiteral("Out of memory.");

/// Frames of a loaded file may hold at most this many pixels together (64 MiB of bitmaps).
constexpr qint64 MaxLoadedPixels = qint64(1) << 24;

/**
 * Decodes one frame block into @p image (Width x Height, black) with the
 * general group rule; bytes beyond the block count as 0.
 */
void decodeBlock(const QByteArray &block, QImage &image, int minRead, int groupPixels)
{
    // Maps one packed block onto the bitmap row by row. width / groupPixels truncates, so with an
    // odd width and 2 pixels a group the last column is not written.
    const int width = image.width();
    const int height = image.height();
    const int groups = width / groupPixels;
    const auto *data = reinterpret_cast<const quint8 *>(block.constData());
    const qint64 size = block.size();
    const qint64 rowBytes = qint64(groups) * minRead;

    // For 256 x 64, rowBytes is 128 × 3 = 384 and 384 × 64 = 24576, exactly the default block.
    // This size check is what lets KbmRows read whole rows without bounds checks.
    if (minRead == 3 && groupPixels == 2 && rowBytes * height <= size) {
        // The format's own geometry: every row lies inside the block.
        for (int y = 0; y < height; ++y)
            KbmRows::decode(data + y * rowBytes, reinterpret_cast<QRgb *>(image.scanLine(y)), groups);
        return;
    }

    // Any other geometry: minRead bytes give 2 x minRead channel values, pixel k
    // takes values 3k .. 3k + 2, values beyond them are 0.
    const int valueCount = 2 * minRead;
    std::vector<int> values(size_t(valueCount) + 3, 0);
    qint64 position = 0;
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int g = 0; g < groups; ++g) {
            for (int j = 0; j < minRead; ++j) {
                const qint64 at = position + j;
                const int byte = at < size ? data[at] : 0;
                // The low nibble comes first: byte 0x2A gives 10 × 17 = 170, then 2 × 17 = 34.
                values[size_t(2 * j)] = (byte & 0x0F) * 17;
                values[size_t(2 * j + 1)] = (byte >> 4) * 17;
            }
            // When a group holds more pixels than its values cover, the later pixels ask for
            // indices past valueCount and come out black.
            for (int k = 0; k < groupPixels; ++k) {
                const int x = groupPixels * g + k;
                const auto value = [&](int i) { return i < valueCount ? values[size_t(i)] : 0; };
                out[x] = qRgb(value(3 * k), value(3 * k + 1), value(3 * k + 2));
            }
            position += minRead;
        }
    }
}

} // namespace

// Only version 5 fills the header and geometry: blockSize 24576 = 256 × 64 × 1.5 bytes. For any
// other version these stay zero, and convertFrames then refuses because groupPixels is 0.
KbmFile::KbmFile(quint8 version)
{
    if (version == 5) {
        fileHeader.version = 5;
        fileHeader.tech = 0xDD;
        fileHeader.typ = 0;
        fileHeader.minRead = 3;
        fileHeader.height = 64;
        fileHeader.width = 256;
        fileHeader.interval = 100;
        pixelBytes = 1.5;
        groupPixels = 2;
        blockSize = 24576;
    }
    frameBitmaps.onChange = [this](FrameList *sender) { imagesChange(sender); };
}

std::unique_ptr<KbmFile> KbmFile::excerpt(const KbmFile &source, int first, int count)
{
    auto part = std::make_unique<KbmFile>(source.version());
    part->fileHeader = source.fileHeader;
    part->blockSize = source.blockSize;
    part->pixelBytes = source.pixelBytes;
    part->groupPixels = source.groupPixels;
    // A negative count takes nothing. A negative first starts at 0, but the end still counts from
    // first: first -2 with count 5 takes frames 0 to 2.
    const int end = std::min(first + std::max(count, 0), source.frameBitmaps.count());
    for (int i = std::max(first, 0); i < end; ++i)
        part->frameBitmaps.append(source.frameBitmaps.at(i));
    // Frame count and data length follow the frames taken, also when there are none.
    part->imagesChange(&part->frameBitmaps);
    return part;
}

// Example: 3 frames of 24576 bytes give 73728, and 73728 / 16 = 4608 data blocks.
void KbmFile::imagesChange(FrameList *)
{
    const qint64 count = frameBitmaps.count();
    fileHeader.frameCount = quint16(count);
    // A 32-bit signed product, divided with truncation toward zero.
    const qint32 product = qint32(quint32(quint64(count) * quint64(quint32(blockSize))));
    fileHeader.dataBlocks = quint16(product / 16);
    if (onChange)
        onChange(this);
}

// Every exception from readFile ends here as lastError. Out of memory and other standard
// exceptions get their own text; anything else counts as corrupt. Frames decoded before a failure
// stay in the list.
bool KbmFile::load(const QString &fileName)
{
    try {
        readFile(fileName);
        return true;
    } catch (const KbmError &e) {
        lastError = e;
    } catch (const std::bad_alloc &) {
        lastError = KbmError(MsgOutOfMemory, fileName);
    } catch (const std::exception &e) {
        lastError = KbmError(QString::fromLocal8Bit(e.what()), fileName);
    } catch (...) {
        lastError = KbmError(MsgCorrupt, fileName);
    }
    return false;
}

void KbmFile::readFile(const QString &fileName)
{
    const auto corrupt = [&fileName] { return KbmError(MsgCorrupt, fileName); };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw KbmError(MsgFileInUse, fileName, file.errorString());

    // A short file leaves the rest of the header zero; the length rules refuse it.
    char raw[KBMHeaderSize] = {};
    if (file.read(raw, KBMHeaderSize) < 0)
        throw KbmError(MsgHeader, fileName, file.errorString());
    std::memcpy(&fileHeader, raw, KBMHeaderSize);
    swapHeader(fileHeader);

    const int n = fileHeader.frameCount;
    const qint64 length = file.size();
    // Both rules compare in double. A body of 24576 bytes needs dataBlocks 1536, and the block
    // size held before this load must divide the body into exactly frameCount blocks.
    if (double(length - KBMHeaderSize) / 16.0 != double(fileHeader.dataBlocks))
        throw corrupt();
    if (blockSize <= 0 || double(length - KBMHeaderSize) / double(blockSize) != double(fileHeader.frameCount))
        throw corrupt();

    // Derived geometry; a zero count or dimension cannot describe a frame.
    if (fileHeader.frameCount == 0 || fileHeader.height == 0 || fileHeader.width == 0)
        throw corrupt();
    // Example: 1536 × 16 / 1 frame = 24576, so pixelBytes = 24576 / 64 / 256 = 1.5 and groupPixels
    // = 3 × 64 × 256 / 24576 = 2.
    blockSize = int(qint64(fileHeader.dataBlocks) * 16 / fileHeader.frameCount);
    if (blockSize <= 0)
        throw corrupt();
    pixelBytes = double(blockSize) / double(fileHeader.height) / double(fileHeader.width);
    // minRead / bytesPerPixel rounded down, in whole numbers so that no rounding error
    // of the real division moves an exact quotient below its integer.
    groupPixels = int(qint64(fileHeader.minRead) * fileHeader.height * fileHeader.width / blockSize);

    // These checks run after the geometry is derived, so a refused file still leaves blockSize,
    // pixelBytes and groupPixels changed.
    if (fileHeader.version != 5)
        throw KbmError(MsgVersion, fileName);
    if (fileHeader.tech != 0xDD)
        throw KbmError(MsgTech, fileName);
    if (fileHeader.minRead != 3)
        throw KbmError(MsgColorDepth, fileName);

    // A group carrying no pixel, or frames larger than the machine should hold.
    const qint64 framePixels = qint64(fileHeader.height) * fileHeader.width;
    // MaxLoadedPixels is 2^24, so frames of 256 × 64 = 16384 pixels allow up to 1024 frames.
    if (groupPixels <= 0 || framePixels * n > MaxLoadedPixels)
        throw corrupt();

    packedFrames.blocks.assign(size_t(n), QByteArray());
    for (QByteArray &block : packedFrames.blocks) {
        block = QByteArray(blockSize, Qt::Uninitialized);
        // The length rules promise the bytes; should the file shrink meanwhile, the rest is 0.
        const qint64 got = std::max<qint64>(file.read(block.data(), blockSize), 0);
        std::memset(block.data() + got, 0, size_t(blockSize - got));
    }

    const int width = fileHeader.width;
    const int height = fileHeader.height;
    const int minRead = fileHeader.minRead;
    // This repeats decodeBlock's fast-path test with an even width, so every pixel gets written
    // and the black fill can be skipped.
    const bool coversFrame =
        groupPixels == 2 && width % 2 == 0 && qint64(width / 2) * 3 * height <= qint64(blockSize);
    for (int f = 0; f < n; ++f) {
        // The format's own geometry writes every pixel; any other starts black.
        QImage bitmap = coversFrame ? QImage(width, height, FrameFormat) : newFrameBitmap(width, height);
        if (bitmap.isNull())
            throw corrupt();
        decodeBlock(packedFrames.blocks[size_t(f)], bitmap, minRead, groupPixels);
        frameBitmaps.append(std::move(bitmap));
        if (onLoadProgress)
            onLoadProgress(f + 1, n, QStringLiteral("Loading file..."));
    }
}

// Packs each frame either row by row through KbmRows, when the geometry is the format's own and
// the bitmap matches the header size, or through the general loop. Any exception, KbmError
// included, becomes false without touching lastError; save() supplies the message.
bool KbmFile::convertFrames()
{
    try {
        const int count = frameBitmaps.count();
        if (groupPixels <= 0 || blockSize < 0)
            throw KbmError(MsgBitmapConversion);
        packedFrames.blocks.assign(size_t(count), QByteArray());
        const int minRead = fileHeader.minRead;
        // The group has at least 3 bytes because packPixelPair always writes 3. When minRead is
        // not 3 the group stays zero, so only zeros are copied.
        std::vector<quint8> group(size_t(std::max(minRead, 3)), 0);
        const int width = fileHeader.width;
        const int height = fileHeader.height;
        const int groups = width / groupPixels;

        for (int i = 0; i < count; ++i) {
            const QImage frame = toFrameFormat(frameBitmaps.at(i));
            // A null bitmap is allowed and packs as black: it has no lines and zero width, so
            // colorAt yields 0 throughout.
            if (frame.isNull() && !frameBitmaps.at(i).isNull())
                throw KbmError(MsgBitmapConversion);

            const qint64 packedBytes = qint64(groups) * 3 * height;
            const bool fast = minRead == 3 && groupPixels == 2 && frame.width() == width &&
                              frame.height() == height && packedBytes <= blockSize;
            QByteArray &block = packedFrames.blocks[size_t(i)];
            block = QByteArray(blockSize, Qt::Uninitialized);
            auto *out = reinterpret_cast<quint8 *>(block.data());
            // The zero fill is skipped only when the fast rows cover the whole block, as for 256 x
            // 64, where packedBytes equals 24576.
            if (!fast || packedBytes < blockSize)
                std::memset(out, 0, size_t(blockSize));
            if (fast) {
                for (int y = 0; y < height; ++y)
                    KbmRows::encode(reinterpret_cast<const QRgb *>(frame.constScanLine(y)),
                                    out + qint64(y) * groups * 3, groups);
            } else {
                // Pixels outside the bitmap count as black; nothing is written past the block.
                qint64 position = 0;
                const auto colorAt = [&](const QRgb *line, int x) -> ColorValue {
                    return line && x < frame.width() ? rgbToColor(line[x]) : ColorValue(0);
                };
                for (int y = 0; y < height; ++y) {
                    const auto *line =
                        y < frame.height() ? reinterpret_cast<const QRgb *>(frame.constScanLine(y)) : nullptr;
                    for (int g = 0; g < groups; ++g) {
                        if (minRead == 3) {
                            const int x = groupPixels * g;
                            if (!packPixelPair(colorAt(line, x), colorAt(line, x + 1), group.data()))
                                throw KbmError(MsgBitmapConversion);
                        }
                        // The last copy is clipped so a short block is filled up to its end and no
                        // further. position keeps counting, so later groups copy nothing.
                        const qint64 room = std::min<qint64>(minRead, blockSize - position);
                        if (room > 0)
                            std::memcpy(out + position, group.data(), size_t(room));
                        position += minRead;
                    }
                }
            }
            if (onConvertProgress)
                onConvertProgress(i + 1, count, QStringLiteral("Converting data..."));
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Each byte of a colour is rounded to its level and divided by 17 to give a nibble. Bits 0–7, 8–15
// and 16–23 of a, then of b, fill the nibbles low first, the order decodeBlock reads. Example: a
// with bytes 170, 34, 0 and b zero give 0x2A, 0x00, 0x00.
bool KbmFile::packPixelPair(ColorValue a, ColorValue b, quint8 *group)
{
    try {
        if (!group)
            return false;
        const auto n = [](ColorValue color, int shift) {
            return quint8(roundChannel(quint8(color >> shift)) / 17);
        };
        group[0] = quint8(n(a, 0) + 16 * n(a, 8));
        group[1] = quint8(n(a, 16) + 16 * n(b, 0));
        group[2] = quint8(n(b, 8) + 16 * n(b, 16));
        return true;
    } catch (...) {
        return false;
    }
}

// Remainders 1 to 8 round down and 9 to 16 round up: 42 (r 8) gives 34 and 43 (r 9) gives 51.
quint8 KbmFile::roundChannel(quint8 value)
{
    const int r = value % 17;
    if (r == 0)
        return value;
    if (r <= 8)
        return quint8(value - r);
    return quint8(std::min(255, value + 17 - r));
}

void KbmFile::swapHeader(KbmHeader &h)
{
    // The bytes of each 16-bit word are swapped unconditionally, so one call converts both ways.
    // The four single-byte fields are left as they are.
    for (quint16 *word : {&h.height, &h.width, &h.interval, &h.frameCount, &h.dataBlocks, &h.reserved})
        *word = quint16((*word >> 8) | (*word << 8));
}

bool KbmFile::save(const QString &fileName)
{
    // Conversion runs first so the written blocks always come from the current bitmaps. Its
    // failure gets a general message because convertFrames leaves lastError alone.
    if (!convertFrames()) {
        lastError = KbmError(MsgConvert, fileName);
        return false;
    }
    try {
        writeFile(fileName);
        return true;
    } catch (const KbmError &e) {
        lastError = e;
    } catch (...) {
        lastError = KbmError(MsgSave, fileName);
    }
    return false;
}

void KbmFile::writeFile(const QString &fileName)
{
    // The earlier file is replaced only once every byte is written.
    QSaveFile file(fileName);
    const auto failed = [&] { return KbmError(MsgSave, fileName, file.errorString()); };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    // The swap works on a copy so fileHeader stays in host order.
    KbmHeader onDisk = fileHeader;
    swapHeader(onDisk);
    if (file.write(reinterpret_cast<const char *>(&onDisk), KBMHeaderSize) != KBMHeaderSize)
        throw failed();
    const int blocks = fileHeader.frameCount;
    for (int i = 0; i < blocks; ++i) {
        // Stops with an error when the header counts more frames than there are packed blocks.
        if (size_t(i) >= packedFrames.blocks.size())
            throw KbmError(MsgSave, fileName);
        const QByteArray &block = packedFrames.blocks[size_t(i)];
        if (file.write(block.constData(), blockSize) != blockSize)
            throw failed();
        if (onSaveProgress)
            onSaveProgress(i + 1, blocks, QStringLiteral("Saving file..."));
    }
    if (!file.commit())
        throw failed();
}

quint8 KbmFile::version() const
{
    return fileHeader.version;
}
quint8 KbmFile::tech() const
{
    return fileHeader.tech;
}
quint8 KbmFile::typ() const
{
    return fileHeader.typ;
}
quint8 KbmFile::minRead() const
{
    return fileHeader.minRead;
}
quint16 KbmFile::height() const
{
    return fileHeader.height;
}
quint16 KbmFile::width() const
{
    return fileHeader.width;
}
quint16 KbmFile::interval() const
{
    return fileHeader.interval;
}

// An equal value changes nothing and raises no notification. When onChange throws, the exception
// is caught and the field keeps its new value.
template <typename T> bool KbmFile::setField(T &field, T value)
{
    if (field == value)
        return true;
    field = value;
    if (onChange) {
        try {
            onChange(this);
        } catch (...) {
            lastError = KbmError(MsgSetInfo);
            return false;
        }
    }
    return true;
}

bool KbmFile::setTyp(quint8 value)
{
    return setField(fileHeader.typ, value);
}

bool KbmFile::setInterval(quint16 value)
{
    return setField(fileHeader.interval, value);
}

} // namespace vistrel
