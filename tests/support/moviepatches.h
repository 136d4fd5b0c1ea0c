#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vistrel::test {

/// One entry of an MP4 edit list: @p durationMs of the movie showing the media from @p mediaMs (-1: nothing).
struct Edit {
    int durationMs;
    int mediaMs;
};

/**
 * Copies of test movies with the boxes and fields a player reads changed, to
 * make the awkward files phones, cameras, downloads and joining tools leave:
 * edit lists, overlapping fragments, partial fragment indexes, files cut off,
 * Matroska times that start again, MPEG-2 pictures with repeated fields.
 *
 * Every function writes @p target and returns it, or an empty string on
 * failure; TestMovies::lastMovieError() does not apply, error() says why.
 */
class MoviePatches {
public:
    /// Replaces the edit list of the video track of the MP4 @p source (whose "moov" follows its data).
    /// Media times count from the media time of the file's own first edit.
    static QString withEditList(const QString &source, const QString &target, const std::vector<Edit> &edits);
    /// Moves the decode time ("tfdt") of fragment @p fragment (0-based) of @p source back by @p backMs.
    static QString withFragmentMovedBack(const QString &source, const QString &target, int fragment,
                                         int backMs);
    /// Lets the "sidx" of @p source list only its first @p count fragments.
    static QString withShortFragmentIndex(const QString &source, const QString &target, int count);
    /// Keeps the first @p fraction of the "movi" data of the AVI @p source, then its whole "idx1".
    static QString aviCutKeepingIndex(const QString &source, const QString &target, double fraction);
    /// Makes the cluster times of the Matroska @p source start again from 0 at its cluster @p cluster.
    static QString withClusterTimesRestarting(const QString &source, const QString &target, int cluster);
    /// Sets repeat_first_field on the MPEG-2 pictures of @p source whose place in the file is in @p pictures.
    static QString withRepeatedFields(const QString &source, const QString &target,
                                      const std::vector<int> &pictures);

    /// Why the last function failed.
    static QString error();
};

/**
 * FFmpeg's own view of a movie, through the ffmpeg and ffprobe commands: the
 * oracle the reader is held to.
 */
class FfmpegView {
public:
    /// The coded index (TestMovies::frameIndexOf) of every frame FFmpeg decodes from @p path, in
    /// the order it puts them out; packets cut short are dropped as the reader does. Empty on failure.
    static std::vector<int> codedFrames(const QString &path, int width, int height);
    /// What `ffprobe` (given @p arguments before the file) prints about @p path.
    static QString probe(const QString &path, const QStringList &arguments);
    /// What `ffprobe -v trace` logs while it reads the header of @p path.
    static QString probeLog(const QString &path);
};

} // namespace vistrel::test
