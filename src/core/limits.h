#pragma once

/// The program's limits, the same wherever they are checked or told.
namespace vistrel::Limits {

/// Most frames a KBM file may hold; the head units accept no more.
inline constexpr int MaxFrames = 42;
/// Most wallpapers the head units show; a file with more frames is warned about.
inline constexpr int MaxWallpapers = 10;
/// Shortest time between frames, in milliseconds, other than 0.
inline constexpr int MinInterval = 40;

} // namespace vistrel::Limits
