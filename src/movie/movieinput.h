#pragma once

#include <QString>

struct AVFormatContext;
struct AVInputFormat;

namespace vistrel {

/**
 * Opening a movie file with FFmpeg: only local files, only containers that
 * hold one movie in one file (no playlists, no lists of other files, no still
 * pictures), FFmpeg's errors turned into the reader's MovieError classes.
 */

/// Throws the MovieError descendant, with its full message, that stands for FFmpeg error @p code.
[[noreturn]] void throwMovieError(int code);

/// True when one of the names of @p format is @p name.
bool formatIs(const AVInputFormat *format, const char *name);

/// True when @p format is a container the reader opens.
bool isMovieFormat(const AVInputFormat *format);

/**
 * Opens @p url ("file:" and an absolute path) into @p target. The first call
 * (with *@p format null) finds the container and refuses any the reader does
 * not open; later calls open the same container again. Throws like
 * throwMovieError().
 */
void openMovieInput(const QString &url, const AVInputFormat **format, AVFormatContext **target);

} // namespace vistrel
