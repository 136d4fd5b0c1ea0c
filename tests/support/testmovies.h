#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>

namespace vistrel::test {

/// The codec a test movie is written with.
enum class MovieCodec {
    Mjpeg,        ///< Motion JPEG (lossy, every frame a keyframe)
    RawBgr24,     ///< uncompressed 24-bit RGB
    Pal8,         ///< uncompressed 8 bits per pixel with a colour table
    Mpeg4,        ///< MPEG-4 part 2, keyframe every 12 frames, no B-frames
    Mpeg4BFrames, ///< MPEG-4 part 2 with 2 B-frames and a keyframe every 100 frames
    H264,         ///< H.264 (libx264) with B-pyramid and a keyframe every 50 frames
    H264OpenGop,  ///< H.264 with open groups of 30 pictures: B-frames before a keyframe refer to the group
                  ///< before
    Mpeg2,        ///< MPEG-2 video with 2 B-frames and a keyframe every 15 frames
    Vp9,          ///< VP9 (libvpx) with hidden reference frames
    Gif,          ///< animated GIF (the container's own codec)
    WebpAnimated, ///< animated WebP, lossless
    HevcHlg,      ///< HEVC (libx265) 10-bit, BT.2020, HLG: the pictures as an HDR phone records them
    HevcPq,       ///< HEVC (libx265) 10-bit, BT.2020, PQ (SMPTE 2084) with 203 cd/m2 as white
};

/// What makeMovie writes.
struct MovieOptions {
    MovieCodec codec = MovieCodec::Mjpeg;
    int frames = 30;
    int width = 64;
    int height = 48;
    /// Frame rate as the ffmpeg command takes it: "25", "24", "30000/1001".
    QString rate = QStringLiteral("25");
    /// Stream positions each picture lasts: above 1 the file holds empty
    /// chunks (repeated pictures) between the pictures.
    int hold = 1;
    /// Pictures last 20 and 60 ms in turn (40 ms on average) instead of the rate's duration.
    bool variableRate = false;
    /// An ffmpeg filter chain applied to the coded pictures before encoding ("transpose=clock").
    QString filter;
    /// More ffmpeg output options, given just before the file name ("-bsf:v", "...").
    QStringList outputArguments;
    /// Pictures the movie shows instead of the coded frames (frames, width and height then follow them).
    QList<QImage> pictures;
};

/**
 * Small movies made with the ffmpeg command for tests.
 *
 * Every frame carries its own index: the picture is a 4 x 4 grid of cells
 * whose corners are red (top left), green (top right), blue (bottom left)
 * and yellow (bottom right); the twelve other cells, row by row, hold the
 * bits of the index (most significant first) as white (1) or black (0).
 * frameIndexOf() reads the index back with a tolerance wide enough for lossy
 * codecs, and fails (-1) for a picture upside down, mirrored or with wrong
 * colours. Indexes run up to 4095.
 *
 * The container follows the file name's extension (.avi, .mp4, .mov, .mkv,
 * .webm, .ts, .mpg, .gif, .webp).
 *
 * Every function returns the path written, or an empty string on failure;
 * lastMovieError() then says why.
 */
class TestMovies {
public:
    /// The picture of frame @p index (Format_RGB32).
    static QImage codedFrame(int index, int width, int height);
    /// The index coded in @p image, or -1 when the picture carries no valid code.
    static int frameIndexOf(const QImage &image);

    /// Writes a movie of @p options to @p dir / @p name.
    static QString makeMovie(const QString &dir, const QString &name, const MovieOptions &options);
    /// Writes an AVI whose only stream is one second of sound.
    static QString makeAudioOnlyAvi(const QString &dir, const QString &name);
    /// Writes an AVI with a video stream that holds no frames.
    static QString makeEmptyVideoAvi(const QString &dir, const QString &name);
    /// Writes a text file (not a movie) named @p name.
    static QString makeNotAMovie(const QString &dir, const QString &name);
    /// Copies the first @p fraction (0..1) of the bytes of @p source to @p dir / @p name.
    static QString makeTruncatedCopy(const QString &source, const QString &dir, const QString &name,
                                     double fraction);

    /// Copies @p source from the @p alignment-byte boundary at or before @p fraction (0..1) of its
    /// bytes to the end: a movie whose first packets are missing.
    static QString makeTailCopy(const QString &source, const QString &dir, const QString &name,
                                double fraction, int alignment);
    /// Copies the AVI @p source with every byte of the data of its @p frame-th video chunk set to 0.
    static QString makeDamagedAviCopy(const QString &source, const QString &dir, const QString &name,
                                      int frame);

    /// Writes a 3-frame 16 x 16 animation (.gif or .webp) whose left half is white at an alpha of
    /// halfTransparentAlpha(@p name) and whose right half is opaque red, darker from frame to frame.
    static QString makeHalfTransparentAnimation(const QString &dir, const QString &name);
    /// The alpha of the left half of makeHalfTransparentAnimation(): 96 in a WebP file, 0 in a GIF
    /// (which has only wholly transparent pixels).
    static int halfTransparentAlpha(const QString &name);

    /**
     * Writes @p matrix (nine values as the MP4 track header holds them: 16.16
     * fixed point, the last column 2.30) into the first track header of the
     * MP4/MOV file @p path; false when the file has none.
     */
    static bool setTrackMatrix(const QString &path, const std::array<qint32, 9> &matrix);
    /**
     * Moves the user data box of the MP4/MOV file @p path (where a cover
     * picture lives) before its tracks, so that FFmpeg lists the cover as
     * the first stream; false when the file has none.
     */
    static bool moveUserDataFirst(const QString &path);
    /// The standard output of ffprobe run with @p arguments; empty on failure.
    static QString ffprobe(const QStringList &arguments);
    /**
     * Every frame of @p path as FFmpeg's own command decodes it through the
     * filter chain @p filter (none when empty), as Format_RGB32 images of
     * @p size; empty on failure.
     */
    static QList<QImage> ffmpegFrames(const QString &path, const QString &filter, const QSize &size);

    /// Why the last function failed.
    static QString lastMovieError();
};

} // namespace vistrel::test
