/*
 * Opens local movie files through FFmpeg, limited to a fixed list of single-file demuxers and to
 * the "file" protocol, and turns FFmpeg error codes into MovieError exceptions. On its first call
 * openMovieInput() probes the container itself, so that only an allowed demuxer ever reads the
 * file, then opens it with that format. Later calls reuse the format found.
 */
#include "movie/movieinput.h"

#include "movie/movieerror.h"

#include <QStringList>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <cerrno>

namespace vistrel {

namespace {

/// Containers read: single-file movie formats that never open other files
/// (no playlists, no lists of other files, no still pictures).
const char *const AllowedFormats[] = {
    "avi",       "matroska",  "webm", "mov",       "mp4", "asf",  "mpeg",  "mpegts",
    "mpegtsraw", "flv",       "ogg",  "nut",       "wav", "gif",  "h264",  "hevc",
    "m4v",       "mpegvideo", "h261", "h263",      "ivf", "dv",   "mxf",   "yuv4mpegpipe",
    "rm",        "wtv",       "vc1",  "cavsvideo", "obu", "flic", "smjpeg"};

// Options holding the protocol whitelist, freed when the scope ends. The open calls may leave back
// only the options they did not use; the destructor frees whatever dictionary is left.
struct Dictionary {
    AVDictionary *entries = nullptr;
    Dictionary() { av_dict_set(&entries, "protocol_whitelist", "file", 0); }
    ~Dictionary() { av_dict_free(&entries); }
};

} // namespace

void throwMovieError(int code)
{
    // What FFmpeg says goes with the error as its reason; the message is the program's own.
    char said[AV_ERROR_MAX_STRING_SIZE] = {};
    // The zero-filled buffer stays a valid string even if nothing is written into it.
    av_strerror(code, said, sizeof said);
    const QString reason = QString::fromUtf8(said);
    const auto error = [&reason](const char *kind) {
        // Every kind shares one message form, and the path is left empty: MovieReader::open()
        // fills in the opened path when it is missing.
        return MovieError(QStringLiteral("Could not load avi (%1).").arg(QLatin1String(kind)), QString(),
                          reason);
    };
    // Related codes share one kind: AVERROR(ENOENT) and AVERROR(EACCES) both give "file open
    // error". An end of file met while opening counts as a bad format.
    switch (code) {
    case AVERROR(ENOENT):
    case AVERROR(EACCES):
    case AVERROR(EPERM):
    case AVERROR(EISDIR):
    case AVERROR(ENOTDIR):
    case AVERROR(ENAMETOOLONG):
    case AVERROR(ELOOP):
        throw error("file open error");
    case AVERROR_INVALIDDATA:
    case AVERROR_EOF:
        throw error("bad format");
    case AVERROR(ENOMEM):
        throw error("out of memory");
    case AVERROR(EIO):
        throw error("file read error");
    case AVERROR_DEMUXER_NOT_FOUND:
    case AVERROR_PATCHWELCOME:
    case AVERROR(ENOSYS):
        throw error("unsupported format");
    case AVERROR_BUG:
    case AVERROR_BUG2:
        throw error("internal error");
    case AVERROR(EINVAL):
        throw error("bad param");
    default:
        throw error("unknown error");
    }
}

bool isMovieFormat(const AVInputFormat *format)
{
    if (!format || !format->name)
        return false;
    // A demuxer's name may list several names separated by commas, such as
    // "mov,mp4,m4a,3gp,3g2,mj2"; any one of them on the allowed list admits it.
    const QStringList names = QString::fromLatin1(format->name).split(QLatin1Char(','));
    for (const char *allowed : AllowedFormats) {
        if (names.contains(QLatin1String(allowed)))
            return true;
    }
    return false;
}

bool formatIs(const AVInputFormat *format, const char *name)
{
    return format && format->name &&
           QString::fromLatin1(format->name).split(QLatin1Char(',')).contains(QLatin1String(name));
}

void openMovieInput(const QString &url, const AVInputFormat **format, AVFormatContext **target)
{
    const QByteArray path = url.toUtf8();
    if (!*format) {
        // Find the container first so that only the allowed demuxers ever see the file.
        Dictionary options;
        AVIOContext *io = nullptr;
        // The whitelist applies here, before any demuxer is involved.
        int result = avio_open2(&io, path.constData(), AVIO_FLAG_READ, nullptr, &options.entries);
        if (result < 0)
            throwMovieError(result);
        const AVInputFormat *probed = nullptr;
        result = av_probe_input_buffer2(io, &probed, path.constData(), nullptr, 0, 0);
        // Closed before the result is checked, so a throw does not leave the context open.
        avio_closep(&io);
        if (result < 0)
            throwMovieError(result);
        if (!isMovieFormat(probed))
            throwMovieError(AVERROR_DEMUXER_NOT_FOUND);
        *format = probed;
    }
    Dictionary options;
    // Passing the format skips FFmpeg's own probing; a fresh dictionary carries the whitelist
    // again.
    const int result = avformat_open_input(target, path.constData(), *format, &options.entries);
    if (result < 0)
        throwMovieError(result);
}

} // namespace vistrel
