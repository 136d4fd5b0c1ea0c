/*
 * Writes altered copies of test movies by editing their bytes. It walks MP4 boxes, AVI chunks,
 * Matroska EBML elements or MPEG start codes, changes a few fields in place or splices in a new
 * block, and writes the result to the target path. Each patch returns the target path, or an empty
 * string with its reason stored for error() in one file-wide value that each failure overwrites.
 * FfmpegView runs the ffmpeg and ffprobe command-line tools as child processes and reads what they
 * print, including the frame index coded into each decoded picture.
 */
#include "support/moviepatches.h"

#include "support/testmovies.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <functional>
#include <optional>

namespace vistrel::test {

namespace {

// Shared by every patch, holding only the latest failure's text.
QString patchError;

// Stores the reason and returns the empty path, so a patch can fail in one statement.
QString failed(const QString &text)
{
    patchError = text;
    return QString();
}

// The reason is set here, so callers just return an empty path.
std::optional<QByteArray> readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        patchError = QStringLiteral("cannot read ") + path;
        return std::nullopt;
    }
    return file.readAll();
}

QString writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return failed(QStringLiteral("cannot write ") + path);
    return path;
}

// Reads length bytes, most significant first: 00 00 01 00 with a length of 4 gives 256.
quint64 bigEndian(const QByteArray &bytes, qsizetype at, int length)
{
    quint64 value = 0;
    for (int i = 0; i < length; ++i)
        value = value << 8 | uchar(bytes[at + i]);
    return value;
}

// Fills from the last byte backwards, the inverse of bigEndian; bits beyond length bytes are
// dropped.
void putBigEndian(QByteArray &bytes, qsizetype at, int length, quint64 value)
{
    for (int i = length - 1; i >= 0; --i, value >>= 8)
        bytes[at + i] = char(value & 0xFF);
}

// Reads four bytes least significant first, the order RIFF sizes use.
quint32 littleEndian(const QByteArray &bytes, qsizetype at)
{
    return quint32(bigEndian(bytes, at, 1)) | quint32(bigEndian(bytes, at + 1, 1)) << 8 |
           quint32(bigEndian(bytes, at + 2, 1)) << 16 | quint32(bigEndian(bytes, at + 3, 1)) << 24;
}

void putLittleEndian(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i, value >>= 8)
        bytes[at + i] = char(value & 0xFF);
}

/// An MP4 box: where it starts and how long it is (32-bit sizes only, as the test movies have).
struct Box {
    // -1 marks a box not found, and callers test at < 0.
    qsizetype at = -1;
    qsizetype size = 0;
    QByteArray type;
    qsizetype end() const { return at + size; }
};

/// The boxes between @p from and @p to, in order.
std::vector<Box> boxesIn(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    std::vector<Box> boxes;
    // Each box starts with a 32-bit size that includes its 8-byte header. A size under 8 (such as
    // the markers for 64-bit or to-the-end sizes) or one past to ends the walk.
    while (from + 8 <= to) {
        const auto size = qsizetype(bigEndian(bytes, from, 4));
        if (size < 8 || from + size > to)
            break;
        boxes.push_back({from, size, bytes.mid(from + 4, 4)});
        from += size;
    }
    return boxes;
}

/// The first box of @p type between @p from and @p to.
Box child(const QByteArray &bytes, const Box &parent, const char *type, int skip = 0)
{
    // For a parent not found (at -1, size 0) the range runs from 7 + skip to -1 and yields
    // nothing, so lookups can be chained without checks.
    for (const Box &box : boxesIn(bytes, parent.at + 8 + skip, parent.end())) {
        if (box.type == type)
            return box;
    }
    return {};
}

Box topLevel(const QByteArray &bytes, const char *type, int nth = 0)
{
    for (const Box &box : boxesIn(bytes, 0, bytes.size())) {
        // nth counts down over matching boxes only, so an nth of 2 gives the third moof.
        if (box.type == type && nth-- == 0)
            return box;
    }
    return {};
}

/// The time scale of a "mvhd" or "mdhd" box.
quint32 timeScale(const QByteArray &bytes, const Box &header)
{
    // Version 1 stores 64-bit creation and modification times, which moves the time scale from 20
    // to 28.
    const bool wide = bytes[header.at + 8] == 1;
    return quint32(bigEndian(bytes, header.at + (wide ? 28 : 20), 4));
}

/// The video track of the movie box @p moov.
Box videoTrack(const QByteArray &bytes, const Box &moov)
{
    for (const Box &trak : boxesIn(bytes, moov.at + 8, moov.end())) {
        if (trak.type != "trak")
            continue;
        const Box hdlr = child(bytes, child(bytes, trak, "mdia"), "hdlr");
        // The handler type sits 16 bytes into hdlr, after the header, version and flags, and a
        // pre-defined field.
        if (hdlr.at >= 0 && bytes.mid(hdlr.at + 16, 4) == "vide")
            return trak;
    }
    return {};
}

/// Reads an EBML number (an element ID with its marker kept, or a size without it) at @p at.
std::optional<std::pair<quint64, int>> ebmlNumber(const QByteArray &bytes, qsizetype at, bool keepMarker)
{
    if (at >= bytes.size())
        return std::nullopt;
    const uchar first = uchar(bytes[at]);
    int length = 1;
    // The count of leading zero bits gives the length: a first byte of 0x42 has one, so the length
    // is 2, and a zero byte gives 9, which is refused.
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    if (length > 8 || at + length > bytes.size())
        return std::nullopt;
    // IDs keep the marker bit; sizes mask it off, so 0x42 with 0xFF >> 2 leaves 0x02.
    quint64 value = keepMarker ? first : first & (0xFF >> length);
    for (int i = 1; i < length; ++i)
        value = value << 8 | uchar(bytes[at + i]);
    return std::pair{value, length};
}

/// Runs @p program and hands back what it wrote; nullopt when it failed.
std::optional<QByteArray> output(const QString &program, const QStringList &arguments, bool withErrors)
{
    QProcess process;
    // Merged channels put stderr into the output, which probeLog uses to capture the log.
    process.setProcessChannelMode(withErrors ? QProcess::MergedChannels : QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000))
        return std::nullopt;
    // Closing stdin keeps the program from waiting for input.
    process.closeWriteChannel();
    // A timeout, a crash or a non-zero exit all give nullopt.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

} // namespace

QString MoviePatches::withEditList(const QString &source, const QString &target,
                                   const std::vector<Edit> &edits)
{
    auto read = readAll(source);
    if (!read)
        return QString();
    QByteArray &bytes = *read;
    // With moov after mdat, resizing moov does not move the media data before it.
    const Box moov = topLevel(bytes, "moov");
    const Box mdat = topLevel(bytes, "mdat");
    if (moov.at < 0 || mdat.at < 0 || moov.at < mdat.at)
        return failed(QStringLiteral("no movie box after the data in ") + source);
    const Box trak = videoTrack(bytes, moov);
    const Box edts = child(bytes, trak, "edts");
    const Box elst = child(bytes, edts, "elst");
    const Box mdhd = child(bytes, child(bytes, trak, "mdia"), "mdhd");
    if (elst.at < 0 || mdhd.at < 0)
        return failed(QStringLiteral("no edit list in ") + source);
    const quint32 movieScale = timeScale(bytes, child(bytes, moov, "mvhd"));
    const quint32 mediaScale = timeScale(bytes, mdhd);
    // The media time the file's own edit list starts the picture at (the decoder's delay).
    const bool wide = bytes[elst.at + 8] == 1;
    const quint32 count = quint32(bigEndian(bytes, elst.at + 12, 4));
    qint64 start = 0;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype entry = elst.at + 16 + qsizetype(i) * (wide ? 20 : 12);
        const auto time = qint64(bigEndian(bytes, entry + (wide ? 8 : 4), wide ? 8 : 4));
        // A media time of -1 marks an empty edit, so the first non-empty entry gives the start.
        if (time != (wide ? -1 : 0xFFFFFFFFLL)) {
            start = time;
            break;
        }
    }
    // The new list is always version 0: an 8-byte header, version and flags, the entry count, then
    // 12 bytes per edit, so two edits make 40 bytes.
    QByteArray list(16 + 12 * qsizetype(edits.size()), '\0');
    putBigEndian(list, 0, 4, quint64(list.size()));
    list.replace(4, 4, "elst");
    putBigEndian(list, 12, 4, edits.size());
    for (size_t i = 0; i < edits.size(); ++i) {
        const qsizetype entry = 16 + 12 * qsizetype(i);
        // Durations are in the movie's time scale: 500 ms gives 500 at scale 1000 and 300 at scale
        // 600.
        putBigEndian(list, entry, 4, quint64(edits[i].durationMs) * movieScale / 1000);
        // Media times are offset by the file's own start and use the media scale; a negative
        // mediaMs writes -1, cut to 32 bits, as an empty edit.
        const qint64 media = edits[i].mediaMs < 0 ? -1 : start + qint64(edits[i].mediaMs) * mediaScale / 1000;
        putBigEndian(list, entry + 4, 4, quint64(media) & 0xFFFFFFFF);
        // A rate of 1.0 in 16.16 fixed point.
        putBigEndian(list, entry + 8, 4, 0x10000);
    }
    // grown is negative when the file's own list was longer.
    const qsizetype grown = list.size() - elst.size;
    bytes.replace(elst.at, elst.size, list);
    // moov, trak and edts each enclose elst, so each size grows by the same amount; other boxes
    // keep their sizes.
    for (const Box &parent : {moov, trak, edts})
        putBigEndian(bytes, parent.at, 4, quint64(parent.size + grown));
    return writeAll(target, bytes);
}

QString MoviePatches::withFragmentMovedBack(const QString &source, const QString &target, int fragment,
                                            int backMs)
{
    auto read = readAll(source);
    if (!read)
        return QString();
    QByteArray &bytes = *read;
    const Box mdhd = child(bytes, child(bytes, videoTrack(bytes, topLevel(bytes, "moov")), "mdia"), "mdhd");
    const Box tfdt = child(bytes, child(bytes, topLevel(bytes, "moof", fragment), "traf"), "tfdt");
    if (mdhd.at < 0 || tfdt.at < 0)
        return failed(QStringLiteral("no such fragment in ") + source);
    // tfdt version 1 stores the base decode time in 8 bytes and version 0 in 4, both at offset 12.
    const int length = bytes[tfdt.at + 8] == 1 ? 8 : 4;
    const quint64 time = bigEndian(bytes, tfdt.at + 12, length);
    // Milliseconds become media ticks: 40 ms at 90000 gives 3600.
    const quint64 back = quint64(backMs) * timeScale(bytes, mdhd) / 1000;
    // Refuses to move a fragment before time zero, where the unsigned subtraction would wrap.
    if (back > time)
        return failed(QStringLiteral("fragment starts too early in ") + source);
    putBigEndian(bytes, tfdt.at + 12, length, time - back);
    return writeAll(target, bytes);
}

QString MoviePatches::withShortFragmentIndex(const QString &source, const QString &target, int count)
{
    auto read = readAll(source);
    if (!read)
        return QString();
    QByteArray &bytes = *read;
    const Box sidx = topLevel(bytes, "sidx");
    if (sidx.at < 0)
        return failed(QStringLiteral("no fragment index in ") + source);
    // The entries left out stay in the box, where a reader skips them.
    const qsizetype field = sidx.at + (bytes[sidx.at + 8] == 1 ? 38 : 30);
    // Only lowering is allowed; a count already at or below the requested one fails.
    if (int(bigEndian(bytes, field, 2)) <= count)
        return failed(QStringLiteral("the fragment index is short already in ") + source);
    putBigEndian(bytes, field, 2, quint64(count));
    return writeAll(target, bytes);
}

QString MoviePatches::aviCutKeepingIndex(const QString &source, const QString &target, double fraction)
{
    auto read = readAll(source);
    if (!read)
        return QString();
    const QByteArray &bytes = *read;
    // The first "movi" in the file is taken as the list's form type, with LIST and the size in the
    // 8 bytes before it.
    const qsizetype movi = bytes.indexOf("movi");
    if (movi < 8 || bytes.mid(movi - 8, 4) != "LIST")
        return failed(QStringLiteral("no movi list in ") + source);
    // The list size counts from the form type, so the list ends at movi + size.
    const qsizetype moviEnd = movi + qsizetype(littleEndian(bytes, movi - 4));
    const qsizetype index = bytes.indexOf("idx1", moviEnd);
    if (index < 0)
        return failed(QStringLiteral("no idx1 in ") + source);
    // The cut falls between two chunks, so that no chunk runs on into the index.
    const qsizetype wanted = movi + 4 + qsizetype(double(moviEnd - movi - 4) * fraction);
    qsizetype cut = movi + 4;
    while (cut < wanted && cut + 8 <= moviEnd) {
        // For a nested LIST, stepping 8 + 4 lands on its first chunk, so its chunks are walked one
        // by one; other chunks are skipped whole, padded to an even length.
        const qsizetype size = bytes.mid(cut, 4) == "LIST" ? 4 : qsizetype(littleEndian(bytes, cut + 4));
        cut += 8 + size + (size & 1);
    }
    // Everything up to the cut is kept, plus the whole idx1 chunk, whose entries still list the
    // chunks that were cut away.
    QByteArray copy = bytes.left(cut) + bytes.mid(index, 8 + qsizetype(littleEndian(bytes, index + 4)));
    // The movi list size and the RIFF size at offset 4 are rewritten to fit the shorter file.
    putLittleEndian(copy, movi - 4, quint32(cut - movi));
    putLittleEndian(copy, 4, quint32(copy.size() - 8));
    return writeAll(target, copy);
}

QString MoviePatches::withClusterTimesRestarting(const QString &source, const QString &target, int cluster)
{
    auto read = readAll(source);
    if (!read)
        return QString();
    QByteArray &bytes = *read;
    constexpr quint64 SegmentId = 0x18538067, ClusterId = 0x1F43B675, TimestampId = 0xE7, CrcId = 0xBF;
    qsizetype at = 0;
    // The EBML header, then the segment's children.
    for (int level = 0; level < 2; ++level) {
        const auto id = ebmlNumber(bytes, at, true);
        const auto size = id ? ebmlNumber(bytes, at + id->second, false) : std::nullopt;
        if (!size)
            return failed(QStringLiteral("not Matroska: ") + source);
        at += id->second + size->second + (level == 0 ? qsizetype(size->first) : 0);
        if (level == 1 && id->first != SegmentId)
            return failed(QStringLiteral("no segment in ") + source);
    }
    int seen = 0;
    std::optional<quint64> base;
    while (at < bytes.size()) {
        const auto id = ebmlNumber(bytes, at, true);
        const auto size = id ? ebmlNumber(bytes, at + id->second, false) : std::nullopt;
        if (!size)
            break;
        const qsizetype body = at + id->second + size->second;
        // seen++ counts every cluster, and every cluster from the given one on (counting from 0)
        // is patched.
        if (id->first == ClusterId && seen++ >= cluster) {
            // The time comes first, after a checksum where the file has them.
            qsizetype element = body;
            auto timeId = ebmlNumber(bytes, element, true);
            auto timeSize = timeId ? ebmlNumber(bytes, element + timeId->second, false) : std::nullopt;
            // A CRC-32 element, when it comes first, is stepped over whole.
            if (timeSize && timeId->first == CrcId) {
                element += timeId->second + timeSize->second + qsizetype(timeSize->first);
                timeId = ebmlNumber(bytes, element, true);
                timeSize = timeId ? ebmlNumber(bytes, element + timeId->second, false) : std::nullopt;
            }
            if (!timeSize || timeId->first != TimestampId)
                return failed(QStringLiteral("a cluster without its time in ") + source);
            const qsizetype value = element + timeId->second + timeSize->second;
            const int length = int(timeSize->first);
            const quint64 time = bigEndian(bytes, value, length);
            // The first patched cluster's time becomes the base. With cluster 1 and times 1000,
            // 2000, 3000, the clusters after the first become 0 and 1000.
            if (!base)
                base = time;
            // The time is written back in the element's own byte length, so no sizes change.
            putBigEndian(bytes, value, length, time - *base);
        }
        at = body + qsizetype(size->first);
    }
    // base stays empty when the file has no more than cluster clusters.
    if (!base)
        return failed(QStringLiteral("fewer clusters than asked in ") + source);
    return writeAll(target, bytes);
}

QString MoviePatches::withRepeatedFields(const QString &source, const QString &target,
                                         const std::vector<int> &pictures)
{
    auto read = readAll(source);
    if (!read)
        return QString();
    QByteArray &bytes = *read;
    int picture = -1;
    int patched = 0;
    // Visits each 00 00 01 start code in turn; the byte after it names the unit.
    for (qsizetype at = bytes.indexOf(QByteArray("\0\0\1", 3)); at >= 0 && at + 8 < bytes.size();
         at = bytes.indexOf(QByteArray("\0\0\1", 3), at + 3)) {
        const uchar code = uchar(bytes[at + 3]);
        // Picture start codes count pictures from 0 in the order they are stored.
        if (code == 0x00)
            ++picture;
        // The picture coding extension: repeat_first_field is bit 30 after the start code.
        if (code == 0xB5 && (uchar(bytes[at + 4]) >> 4) == 8 && picture >= 0 &&
            std::find(pictures.begin(), pictures.end(), picture) != pictures.end()) {
            // Bit 30 counted from the byte after the start code falls in byte at+7, as bit 6 from
            // the top, which is 0x02.
            bytes[at + 7] = char(bytes[at + 7] | 0x02);
            ++patched;
        }
    }
    // Each picture is patched at most once, so a number not in the file, or one listed twice,
    // makes the counts differ.
    if (patched != int(pictures.size()))
        return failed(QStringLiteral("not every picture found in ") + source);
    return writeAll(target, bytes);
}

QString MoviePatches::error()
{
    return patchError;
}

std::vector<int> FfmpegView::codedFrames(const QString &path, int width, int height)
{
    // passthrough keeps every decoded frame without duplicating or dropping any for a fixed rate,
    // discardcorrupt drops damaged ones, and raw rgb24 goes to stdout.
    const auto raw = output(QStringLiteral("ffmpeg"),
                            {"-nostdin", "-v", "error", "-fflags", "+discardcorrupt", "-i", path, "-map",
                             "0:v:0", "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                            false);
    std::vector<int> frames;
    // A 64 x 48 picture takes 9216 bytes.
    const qsizetype frameBytes = qsizetype(width) * height * 3;
    if (!raw || frameBytes <= 0)
        return frames;
    // Trailing bytes short of a whole picture are ignored.
    for (qsizetype at = 0; at + frameBytes <= raw->size(); at += frameBytes) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            const auto *in =
                reinterpret_cast<const uchar *>(raw->constData() + at + qsizetype(y) * width * 3);
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
        }
        // An unreadable picture gives -1, so each position in the result is one decoded frame.
        frames.push_back(TestMovies::frameIndexOf(image));
    }
    return frames;
}

QString FfmpegView::probe(const QString &path, const QStringList &arguments)
{
    // The caller's arguments go before the path.
    const auto said =
        output(QStringLiteral("ffprobe"), QStringList{"-hide_banner"} + arguments + QStringList{path}, false);
    return said ? QString::fromUtf8(*said) : QString();
}

QString FfmpegView::probeLog(const QString &path)
{
    // The trace-level log goes to stderr, so this run merges channels to capture it.
    const auto said = output(QStringLiteral("ffprobe"), {"-hide_banner", "-v", "trace", path}, true);
    return said ? QString::fromUtf8(*said) : QString();
}

} // namespace vistrel::test
