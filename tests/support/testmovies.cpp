/*
 * Builds small test movies and damaged or edited copies of them by driving the ffmpeg and ffprobe
 * commands, and reads back the frame index each coded picture carries. codedFrame and frameIndexOf
 * share cellColour, cellLeft and cellTop, so a frame is read with the same grid it was drawn with.
 * makeMovie pipes these frames, or pictures it is given, as raw RGB to ffmpeg through runFfmpeg.
 * The byte editors rewrite AVI chunk data or MP4 boxes without changing any size. Every failure
 * path stores its message in the file-wide errorText, which lastMovieError returns.
 */
#include "support/testmovies.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

namespace vistrel::test {

namespace {

// Message of the most recent failure, set by fail, runFfmpeg, runTool and the editors.
QString errorText;

// Cells per side: of the 16 cells, the four corners are markers and the other twelve hold the
// BitCount bits.
constexpr int GridSize = 4;
constexpr int BitCount = 12;
// Largest difference per channel (0..255) for a cell mean to still count as a colour. This leaves
// room for the drift lossy codecs bring, while white against black, or one marker colour against
// another, differs by 255 in some channel.
constexpr int Tolerance = 80;

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Green = qRgb(0, 255, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);

/// Colour of cell (column, row) for @p index, or the marker colours at the corners.
QRgb cellColour(int index, int column, int row)
{
    // Corners come first; the remaining twelve cells get bit numbers 0..11 in row order, with bit
    // 0 the most significant.
    if (row == 0 && column == 0)
        return Red;
    if (row == 0 && column == GridSize - 1)
        return Green;
    if (row == GridSize - 1 && column == 0)
        return Blue;
    if (row == GridSize - 1 && column == GridSize - 1)
        return Yellow;
    // Row-major cell number, minus one for each corner passed before it. Row 1, column 0 is cell
    // 4, less the top left and top right corners, so bit 2; row 3, column 2 is cell 14, less three
    // corners, so bit 11.
    int bit = row * GridSize + column;
    if (row > 0)
        --bit; // top right corner
    if (row == GridSize - 1)
        --bit; // bottom left corner
    bit -= 1;  // top left corner
    // Bit 0 takes the index's bit 11, so index 5 (binary 101) makes bits 9 and 11 white: row 2
    // column 3 and row 3 column 2.
    return (index >> (BitCount - 1 - bit)) & 1 ? White : Black;
}

int cellLeft(int column, int width)
{
    // Integer division spreads the remainder, so cells tile the whole width without gaps: width 6
    // gives edges 0, 1, 3, 4, 6.
    return column * width / GridSize;
}
int cellTop(int row, int height)
{
    return row * height / GridSize;
}

bool near(QRgb colour, QRgb expected)
{
    // Every channel must be within Tolerance; one channel off is enough to reject.
    return std::abs(qRed(colour) - qRed(expected)) <= Tolerance &&
           std::abs(qGreen(colour) - qGreen(expected)) <= Tolerance &&
           std::abs(qBlue(colour) - qBlue(expected)) <= Tolerance;
}

/// Mean colour of the middle half of a cell.
QRgb cellMean(const QImage &image, int column, int row)
{
    const int left = cellLeft(column, image.width()), right = cellLeft(column + 1, image.width());
    const int top = cellTop(row, image.height()), bottom = cellTop(row + 1, image.height());
    // Sampling only the inner half keeps out the edge pixels, where coding and scaling blend
    // neighbouring cells; a 16-pixel cell contributes its pixels 4..11.
    const int x0 = left + (right - left) / 4, x1 = right - (right - left) / 4;
    const int y0 = top + (bottom - top) / 4, y1 = bottom - (bottom - top) / 4;
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y) {
        // The cast needs a 32-bit pixel format, which frameIndexOf converts to before calling.
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = x0; x < x1; ++x) {
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
            ++n;
        }
    }
    // Mid grey is more than Tolerance from white, black and every marker, so an empty sample makes
    // frameIndexOf reject the picture.
    if (n == 0)
        return qRgb(128, 128, 128);
    return qRgb(int(r / n), int(g / n), int(b / n));
}

// Lets a path-returning function record the reason and return the empty failure path in one
// statement.
QString fail(const QString &text)
{
    errorText = text;
    return QString();
}

/// Runs ffmpeg with @p arguments, feeding @p input; true on success.
bool runFfmpeg(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // -v error limits standard error to real errors, which become the failure message; -y
    // overwrites an existing output file.
    process.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-v", "error", "-y"} + arguments);
    // Waits up to 30 s to start and 120 s to finish, so a hung ffmpeg fails the call instead of
    // blocking the test.
    if (!process.waitForStarted(30000)) {
        errorText = QStringLiteral("ffmpeg could not be started");
        return false;
    }
    if (!input.isEmpty()) {
        // -nostdin only stops key handling; "-i -" still reads the frames from stdin.
        process.write(input);
    }
    // Closing the write channel gives ffmpeg the end of its input; without it, reading "-" would
    // wait for more frames until the timeout.
    process.closeWriteChannel();
    // A timeout, a crash and a nonzero exit code all count as failure.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        errorText =
            QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

QStringList codecArguments(MovieCodec codec)
{
    switch (codec) {
    case MovieCodec::Mjpeg:
        return {"-c:v", "mjpeg", "-q:v", "2", "-pix_fmt", "yuvj420p"};
    case MovieCodec::RawBgr24:
        return {"-c:v", "rawvideo", "-pix_fmt", "bgr24"};
    case MovieCodec::Pal8:
        // One colour table for the whole movie, holding the frames' colours exactly.
        return {"-filter_complex",
                "[0:v]split[a][b];[a]palettegen=reserve_transparent=0:stats_mode=full[p];"
                "[b][p]paletteuse=dither=none",
                "-c:v",
                "rawvideo",
                "-pix_fmt",
                "pal8"};
    case MovieCodec::Mpeg4:
        // -bf 0 with -g 12 gives a keyframe every 12 frames and no reordering; the B-frame variant
        // below reorders and spaces keyframes 100 apart.
        return {"-c:v", "mpeg4", "-q:v", "2", "-bf", "0", "-g", "12"};
    case MovieCodec::Mpeg4BFrames:
        return {"-c:v", "mpeg4", "-q:v", "2", "-bf", "2", "-g", "100"};
    case MovieCodec::H264:
        return {"-c:v", "libx264",    "-preset", "fast", "-crf", "12",       "-bf",
                "3",    "-b-pyramid", "normal",  "-g",   "50",   "-pix_fmt", "yuv420p"};
    case MovieCodec::H264OpenGop:
        return {"-c:v",         "libx264",
                "-preset",      "fast",
                "-crf",         "12",
                "-x264-params", "open-gop=1:keyint=30:min-keyint=30:scenecut=0:b-adapt=0:bframes=3",
                "-pix_fmt",     "yuv420p"};
    case MovieCodec::Mpeg2:
        return {"-c:v", "mpeg2video", "-q:v", "2", "-bf", "2", "-g", "15"};
    case MovieCodec::Vp9:
        return {"-c:v",           "libvpx-vp9", "-crf",      "10", "-b:v",          "0",
                "-deadline",      "good",       "-cpu-used", "8",  "-auto-alt-ref", "1",
                "-lag-in-frames", "16",         "-g",        "40", "-pix_fmt",      "yuv420p"};
    case MovieCodec::Gif:
        // The coded colours are pure: 3-3-2 bits hold them exactly.
        return {"-c:v", "gif", "-pix_fmt", "rgb8"};
    case MovieCodec::WebpAnimated:
        return {"-c:v", "libwebp_anim", "-lossless", "1", "-loop", "0"};
    case MovieCodec::HevcHlg:
    case MovieCodec::HevcPq:
        // The colour tags describe the signal codecFilter produced, so a decoder knows which HLG
        // or PQ transfer to undo.
        return {"-c:v",        "libx265",      "-preset",
                "ultrafast",   "-x265-params", "log-level=error",
                "-pix_fmt",    "yuv420p10le",  "-color_primaries",
                "bt2020",      "-color_trc",   codec == MovieCodec::HevcHlg ? "arib-std-b67" : "smpte2084",
                "-colorspace", "bt2020nc",     "-color_range",
                "tv"};
    }
    // An enum value not listed above gets no encoder options at all.
    return {};
}

/// The filter that turns the coded (BT.709) pictures into the signal @p codec stores, if any.
QString codecFilter(MovieCodec codec)
{
    // Only the two HEVC codecs need a filter; the others code the 8-bit BT.709 pictures as they
    // are.
    if (codec != MovieCodec::HevcHlg && codec != MovieCodec::HevcPq)
        return QString();
    // The picture's white at 203 cd/m2, the reference white of both HDR transfers.
    return QStringLiteral("format=gbrpf32le,zscale=tin=bt709:pin=bt709:min=gbr:rin=full:t=%1:p=bt2020:"
                          "m=bt2020nc:r=tv:npl=203,format=yuv420p10le")
        .arg(codec == MovieCodec::HevcHlg ? "arib-std-b67" : "smpte2084");
}

/// Runs @p program with @p arguments; its standard output, or nothing (and errorText set) on failure.
std::optional<QByteArray> runTool(const QString &program, const QStringList &arguments)
{
    // Unlike runFfmpeg it feeds no input and returns what the program printed; standard error is
    // kept apart and only reaches the failure message.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        errorText = program + QStringLiteral(" could not be started");
        return std::nullopt;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        errorText =
            program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

QImage TestMovies::codedFrame(int index, int width, int height)
{
    // Each scan line gets every cell's colour over that cell's span, and the cell edges cover
    // 0..width and 0..height exactly, so each pixel is set once.
    QImage image(width, height, QImage::Format_RGB32);
    for (int row = 0; row < GridSize; ++row) {
        const int top = cellTop(row, height), bottom = cellTop(row + 1, height);
        for (int y = top; y < bottom; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int column = 0; column < GridSize; ++column) {
                const QRgb colour = cellColour(index, column, row);
                for (int x = cellLeft(column, width); x < cellLeft(column + 1, width); ++x)
                    line[x] = colour;
            }
        }
    }
    return image;
}

int TestMovies::frameIndexOf(const QImage &source)
{
    // Below 4 pixels a side some cells would be empty: width 3 gives edges 0, 0, 1, 2, 3.
    if (source.isNull() || source.width() < GridSize || source.height() < GridSize)
        return -1;
    // cellMean reads 32-bit scan lines, whatever format the source had.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    int index = 0;
    for (int row = 0; row < GridSize; ++row) {
        for (int column = 0; column < GridSize; ++column) {
            const QRgb mean = cellMean(image, column, row);
            // With index 0 every bit cell is black, so any other colour marks a corner.
            const QRgb expected = cellColour(0, column, row);
            if (expected != Black) { // a marker
                if (!near(mean, expected))
                    return -1;
                continue;
            }
            // Cells are read in the order cellColour numbers its bits, so doubling adds them most
            // significant first: white at bits 9 and 11 alone gives 5.
            if (near(mean, White))
                index = index * 2 + 1;
            else if (near(mean, Black))
                index = index * 2;
            else
                return -1;
        }
    }
    return index;
}

QString TestMovies::makeMovie(const QString &dir, const QString &name, const MovieOptions &given)
{
    MovieOptions options = given;
    // Given pictures replace the coded frames; their count and the first picture's size override
    // frames, width and height.
    if (!options.pictures.isEmpty()) {
        options.frames = int(options.pictures.size());
        options.width = options.pictures.first().width();
        options.height = options.pictures.first().height();
    }
    // At most 4096 frames, so the largest coded index, 4095, still fits in 12 bits; zero frames
    // passes this check.
    if (options.frames < 0 || options.frames > (1 << BitCount) || options.width < GridSize ||
        options.height < GridSize)
        return fail(QStringLiteral("unsuitable movie options"));
    const QString path = QDir(dir).filePath(name);
    QByteArray input;
    // Packed RGB at 3 bytes a pixel: 30 frames of 64 x 48 come to 276480 bytes.
    input.reserve(qsizetype(options.frames) * options.width * options.height * 3);
    for (int i = 0; i < options.frames; ++i) {
        const QImage frame = options.pictures.isEmpty()
                                 ? codedFrame(i, options.width, options.height)
                                 : options.pictures[i].convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < options.height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < options.width; ++x) {
                input.append(char(qRed(line[x])));
                input.append(char(qGreen(line[x])));
                input.append(char(qBlue(line[x])));
            }
        }
    }
    // ffmpeg reads headerless rgb24 from standard input, so the size and rate must be given before
    // -i.
    QStringList arguments{"-f",       "rawvideo",
                          "-pix_fmt", "rgb24",
                          "-s",       QStringLiteral("%1x%2").arg(options.width).arg(options.height),
                          "-r",       options.rate,
                          "-i",       "-"};
    // With no frames, the empty-video file from makeEmptyVideoAvi is written instead, whatever
    // codec and other options were asked for.
    if (options.frames == 0)
        return makeEmptyVideoAvi(dir, name);
    // Filters run in this order: the caller's chain, then the HDR conversion, then the timing
    // change.
    QStringList filters;
    if (!options.filter.isEmpty())
        filters << options.filter;
    if (!codecFilter(options.codec).isEmpty())
        filters << codecFilter(options.codec);
    if (options.variableRate) {
        // In a millisecond time base, N = 0, 1, 2, 3 land at 0, 20, 80 and 100 ms, so pictures
        // last 20 and 60 ms in turn. The escaped comma keeps mod's arguments from splitting the
        // filter chain.
        filters << QStringLiteral("settb=1/1000,setpts=(0.04*N-0.02*mod(N\\,2))/TB");
        // Passthrough stops ffmpeg from dropping or duplicating frames to force a constant rate.
        arguments << "-fps_mode"
                  << "passthrough"
                  << "-enc_time_base:v"
                  << "1/1000";
    } else if (options.hold > 1) {
        // Scales the timestamps: with hold 3 the pictures sit at positions 0, 3, 6 of the output
        // rate, and passthrough keeps those gaps instead of filling them with copies.
        filters << QStringLiteral("setpts=%1*PTS").arg(options.hold);
        arguments << "-fps_mode"
                  << "passthrough"
                  << "-r" << options.rate;
    }
    if (!filters.isEmpty())
        arguments << "-vf" << filters.join(QLatin1Char(','));
    // -an keeps any audio out of the file; outputArguments come after the codec options, right
    // before the path.
    arguments << codecArguments(options.codec) << "-an" << options.outputArguments << path;
    if (!runFfmpeg(arguments, input))
        return QString();
    return path;
}

QString TestMovies::makeAudioOnlyAvi(const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name);
    // lavfi generates one second of a 440 Hz tone stored as 16-bit PCM, so the file has no video
    // stream.
    if (!runFfmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "pcm_s16le", path}))
        return QString();
    return path;
}

QString TestMovies::makeEmptyVideoAvi(const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name);
    // -frames:v 0 stops output before the first picture, leaving a 64 x 48 video stream with no
    // frames.
    if (!runFfmpeg(
            {"-f", "lavfi", "-i", "color=c=red:size=64x48:rate=25", "-frames:v", "0", "-c:v", "mjpeg", path}))
        return QString();
    return path;
}

QString TestMovies::makeNotAMovie(const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write ") + path);
    QByteArray text;
    // 200 lines of 50 bytes: 10000 bytes of text with no movie header.
    for (int i = 0; i < 200; ++i)
        text += "This is a plain text file and not a movie at all.\n";
    // A short write counts as failure too.
    if (file.write(text) != text.size())
        return fail(QStringLiteral("cannot write ") + path);
    return path;
}

QString TestMovies::makeTruncatedCopy(const QString &source, const QString &dir, const QString &name,
                                      double fraction)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source);
    const QByteArray bytes = in.readAll();
    const QString path = QDir(dir).filePath(name);
    QFile out(path);
    // fraction is clamped to 0..1 and the product truncated: 1000 bytes at 0.505 keep 505, and 0
    // writes an empty file.
    const qsizetype size = qsizetype(double(bytes.size()) * qBound(0.0, fraction, 1.0));
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.constData(), size) != size)
        return fail(QStringLiteral("cannot write ") + path);
    return path;
}

QString TestMovies::makeTailCopy(const QString &source, const QString &dir, const QString &name,
                                 double fraction, int alignment)
{
    QFile in(source);
    // A non-positive alignment is refused before the modulo below can divide by zero; it reports
    // the same message as an unreadable source.
    if (!in.open(QIODevice::ReadOnly) || alignment <= 0)
        return fail(QStringLiteral("cannot read ") + source);
    const QByteArray bytes = in.readAll();
    qsizetype from = qsizetype(double(bytes.size()) * qBound(0.0, fraction, 1.0));
    // Rounds the start down to a multiple of alignment: 1000 bytes at 0.3 with alignment 188 start
    // at 188, not 300, and copy 812 bytes.
    from -= from % alignment;
    const QString path = QDir(dir).filePath(name);
    QFile out(path);
    const qsizetype size = bytes.size() - from;
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes.constData() + from, size) != size)
        return fail(QStringLiteral("cannot write ") + path);
    return path;
}

QString TestMovies::makeDamagedAviCopy(const QString &source, const QString &dir, const QString &name,
                                       int frame)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + source);
    QByteArray bytes = in.readAll();
    // Reads a little-endian 32-bit value, the byte order of RIFF sizes.
    const auto word = [&bytes](qsizetype at) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    };
    // The chunks of the "movi" list, in file order; video chunks are named ##dc or ##db.
    const qsizetype movi = bytes.indexOf("movi");
    // Only the first "movi" in the file counts, and a "LIST" tag must come 8 bytes before it,
    // ahead of the list's size word.
    if (movi < 8 || bytes.mid(movi - 8, 4) != "LIST")
        return fail(QStringLiteral("no movi list in ") + source);
    // The list's size word bounds the walk, clamped to the file size so that word never reads past
    // the buffer.
    const qsizetype end = std::min<qsizetype>(bytes.size(), movi - 4 + 8 + qsizetype(word(movi - 4)));
    int seen = 0;
    // at + 8 <= end makes sure a whole chunk header (tag and size) is there before it is read.
    for (qsizetype at = movi + 4; at + 8 <= end;) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = qsizetype(word(at + 4));
        if (id == "LIST") {
            // A nested LIST has a tag, a size and a list type; stepping 12 bytes enters it rather
            // than skipping it.
            at += 12; // a rec list: its chunks follow
            continue;
        }
        // Empty video chunks are not counted and frame counts from 0, so frame 2 damages the third
        // video chunk that has data.
        if ((id.endsWith("dc") || id.endsWith("db")) && size > 0 && seen++ == frame) {
            if (at + 8 + size > bytes.size())
                return fail(QStringLiteral("chunk past the end of ") + source);
            // Only the data is zeroed; tag and size stay, so the file's length and every offset in
            // it stay the same.
            std::fill(bytes.begin() + at + 8, bytes.begin() + at + 8 + size, '\0');
            const QString path = QDir(dir).filePath(name);
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return fail(QStringLiteral("cannot write ") + path);
            return path;
        }
        // RIFF pads odd-sized chunks with one byte, so a 5-byte chunk advances the walk by 14.
        at += 8 + size + (size & 1);
    }
    return fail(QStringLiteral("fewer video chunks than asked in ") + source);
}

int TestMovies::halfTransparentAlpha(const QString &name)
{
    return name.endsWith(QLatin1String(".gif")) ? 0 : 96;
}

QString TestMovies::makeHalfTransparentAnimation(const QString &dir, const QString &name)
{
    const QString path = QDir(dir).filePath(name);
    const QString picture = QStringLiteral("color=c=red:s=16x16:d=0.3:r=10,format=rgba,"
                                           "geq=r='if(lt(X,8),255,255-60*N)':g='if(lt(X,8),255,0)':"
                                           "b='if(lt(X,8),255,0)':a='if(lt(X,8),%1,255)'")
                                .arg(halfTransparentAlpha(name));
    QStringList arguments{"-f", "lavfi", "-i"};
    if (name.endsWith(QLatin1String(".gif"))) {
        // GIF holds one transparent colour: the palette keeps a place for it.
        arguments << picture + QStringLiteral(",split[a][b];[a]palettegen=reserve_transparent=1[p];"
                                              "[b][p]paletteuse=alpha_threshold=128")
                  << "-c:v"
                  << "gif";
    } else {
        arguments << picture << "-c:v"
                  << "libwebp_anim"
                  << "-lossless"
                  << "1"
                  << "-loop"
                  << "0"
                  << "-pix_fmt"
                  << "bgra";
    }
    if (!runFfmpeg(arguments << path))
        return QString();
    return path;
}

bool TestMovies::setTrackMatrix(const QString &path, const std::array<qint32, 9> &matrix)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        errorText = QStringLiteral("cannot open ") + path;
        return false;
    }
    QByteArray bytes = file.readAll();
    // Takes the first "tkhd" bytes in the file; the 4-byte size word before them must fit.
    const qsizetype box = bytes.indexOf("tkhd");
    if (box < 4) {
        errorText = QStringLiteral("no track header in ") + path;
        return false;
    }
    // After the type: version and flags, the times, track number and duration (wider in version 1),
    // 8 reserved bytes, layer, group, volume and 2 reserved bytes.
    const qsizetype at = box + 4 + 4 + (bytes[box + 4] == 1 ? 32 : 20) + 16;
    // The matrix is 9 values of 4 bytes.
    if (at + 36 > bytes.size()) {
        errorText = QStringLiteral("short track header in ") + path;
        return false;
    }
    for (int i = 0; i < 9; ++i) {
        const quint32 value = quint32(matrix[size_t(i)]);
        for (int b = 0; b < 4; ++b)
            bytes[at + 4 * i + b] = char(value >> (24 - 8 * b));
    }
    // The length is unchanged, so writing the whole buffer from offset 0 replaces the file's bytes
    // in place.
    if (!file.seek(0) || file.write(bytes) != bytes.size()) {
        errorText = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

bool TestMovies::moveUserDataFirst(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) {
        errorText = QStringLiteral("cannot open ") + path;
        return false;
    }
    QByteArray bytes = file.readAll();
    const auto boxSize = [&bytes](qsizetype at) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + at);
        // MP4 box sizes are big-endian 32-bit values.
        return qsizetype(quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]));
    };
    // The size word comes before the tag; when the tag is missing this gives -5 and fails the
    // check.
    const qsizetype moov = bytes.indexOf("moov") - 4;
    if (moov < 0 || moov + boxSize(moov) > bytes.size()) {
        errorText = QStringLiteral("no movie box in ") + path;
        return false;
    }
    // The boxes inside keep their bytes and the movie box its size, so no offset moves.
    QList<QByteArray> children;
    // Each child must be at least a header long and end inside the movie box; otherwise the call
    // fails rather than looping or overrunning the buffer.
    for (qsizetype at = moov + 8; at + 8 <= moov + boxSize(moov);) {
        const qsizetype size = boxSize(at);
        if (size < 8 || at + size > moov + boxSize(moov)) {
            errorText = QStringLiteral("damaged movie box in ") + path;
            return false;
        }
        children << bytes.mid(at, size);
        at += size;
    }
    const auto userData = std::find_if(children.begin(), children.end(),
                                       [](const QByteArray &box) { return box.mid(4, 4) == "udta"; });
    if (userData == children.end() || children.isEmpty()) {
        errorText = QStringLiteral("no user data in ") + path;
        return false;
    }
    // The box is copied before erase, which invalidates the iterator.
    const QByteArray moved = *userData;
    children.erase(userData);
    children.insert(1, moved); // after the movie header
    const QByteArray joined = children.join();
    // Replacing joined.size() bytes with as many keeps the file's length and every byte outside
    // the children in place.
    bytes.replace(moov + 8, joined.size(), joined);
    if (!file.seek(0) || file.write(bytes) != bytes.size()) {
        errorText = QStringLiteral("cannot write ") + path;
        return false;
    }
    return true;
}

QString TestMovies::ffprobe(const QStringList &arguments)
{
    // -v error keeps warnings out; the result is only what ffprobe printed to standard output.
    const std::optional<QByteArray> out =
        runTool(QStringLiteral("ffprobe"), QStringList{"-v", "error"} + arguments);
    return out ? QString::fromUtf8(*out) : QString();
}

QList<QImage> TestMovies::ffmpegFrames(const QString &path, const QString &filter, const QSize &size)
{
    QStringList arguments{"-nostdin", "-v", "error", "-i", path};
    if (!filter.isEmpty())
        arguments << "-vf" << filter;
    // Passthrough hands on each decoded frame once, and raw rgb24 on standard output has no
    // header, so frames are cut apart by size alone.
    arguments << "-fps_mode"
              << "passthrough"
              << "-f"
              << "rawvideo"
              << "-pix_fmt"
              << "rgb24"
              << "-";
    const std::optional<QByteArray> out = runTool(QStringLiteral("ffmpeg"), arguments);
    // A 64 x 48 frame takes 9216 bytes.
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    // A remainder means the frames ffmpeg wrote are not of @p size; a failed run has already set
    // errorText in runTool.
    if (!out || frameBytes <= 0 || out->size() % frameBytes != 0) {
        if (out)
            errorText = QStringLiteral("ffmpeg gave frames of another size");
        return {};
    }
    QList<QImage> frames;
    for (qsizetype from = 0; from < out->size(); from += frameBytes) {
        // packed only points into out, and convertToFormat makes the copy that outlives it.
        const QImage packed(reinterpret_cast<const uchar *>(out->constData() + from), size.width(),
                            size.height(), size.width() * 3, QImage::Format_RGB888);
        frames << packed.convertToFormat(QImage::Format_RGB32);
    }
    return frames;
}

QString TestMovies::lastMovieError()
{
    // Nothing here clears errorText, so after a success it may still hold an earlier failure's
    // message.
    return errorText;
}

} // namespace vistrel::test
