#!/bin/bash
# Whole-process comparison of `vistrel-cli make` from 42 frames of a 1080p
# H.264 clip with FFmpeg's own decode of the same frames on one decoder thread:
#
#   ffmpeg -threads 1 -i clip.mp4 -frames:v 42 -f null -
#
# Five paired runs (make, then ffmpeg, back to back), each pair's ratio of wall
# times with the machine's load average beside it, and the median ratio.
#
#   bench/movie_make_vs_ffmpeg.sh [BUILD_DIR]      (default: build)
set -euo pipefail

build=${1:-build}
source "$(dirname "$0")/wholeprocess.sh"
runs=5
frames=42

# A camera-like clip: a moving test pattern with light grain, keyframes every
# 50 frames and B-frames, as x264 makes by default.
echo "making a 1920 x 1080 H.264 clip of 60 frames in $work ..."
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=1920x1080:rate=25" \
    -vf "noise=alls=4:allf=t" -frames:v 60 -c:v libx264 -preset medium -crf 21 \
    -pix_fmt yuv420p -g 50 "$work/clip.mp4"
ls -l "$work/clip.mp4" | awk '{printf "clip: %.1f MB\n", $5 / 1e6}'


ratios=()
printf "%-4s %12s %12s %8s %6s\n" run "vistrel (s)" "ffmpeg (s)" ratio load
for run in $(seq 1 $runs); do
    read -r vt _ < <(measure "$cli" make -o "$work/out.kbm" "$work/clip.mp4@0-$((frames - 1))")
    read -r ft _ < <(measure ffmpeg -nostdin -threads 1 -i "$work/clip.mp4" -frames:v $frames -f null -)
    load=$(cut -d' ' -f1 /proc/loadavg)
    ratio=$(awk -v a="$vt" -v b="$ft" 'BEGIN { printf "%.3f", a / b }')
    ratios+=("$ratio")
    printf "%-4s %12s %12s %8s %6s\n" "$run" "$vt" "$ft" "$ratio" "$load"
done
"$cli" info "$work/out.kbm" | grep -i '^frames' || true
median=$(printf "%s\n" "${ratios[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
echo "median ratio vistrel-cli make / ffmpeg -threads 1: $median (load $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
