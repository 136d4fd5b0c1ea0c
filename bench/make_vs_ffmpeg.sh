#!/bin/bash
# Whole-process comparison of `vistrel-cli make` with the equivalent ffmpeg
# command line on twelve 4000 x 3000 JPEG photos: five paired runs, the median
# ratio of wall times and the peak memory of each. Then the difference between
# decoding those photos reduced and in full (import_decode_bench).
#
#   bench/make_vs_ffmpeg.sh [BUILD_DIR]      (default: build)
set -euo pipefail

build=${1:-build}
source "$(dirname "$0")/wholeprocess.sh"
runs=5

# Photo-like pictures: a fractal with soft colours, film grain and a slow pan,
# so every photo differs, saved as JPEG of quality about 90.
echo "making 12 photos of 4000 x 3000 in $work ..."
ffmpeg -nostdin -v error -f lavfi \
    -i "mandelbrot=size=4000x3000:rate=25:maxiter=256:start_scale=2.5:end_scale=0.5" \
    -vf "noise=alls=6:allf=t,eq=saturation=0.8" -frames:v 12 -q:v 3 "$work/p%d.jpg"
ls -l "$work"/p1.jpg | awk '{printf "first photo: %.1f MB\n", $5 / 1e6}'

sources=()
for i in $(seq 1 12); do sources+=("$work/p$i.jpg"); done


ratios=()
vistrel_peak=0
ffmpeg_peak=0
printf "%-4s %12s %12s %8s\n" run "vistrel (s)" "ffmpeg (s)" ratio
for run in $(seq 1 $runs); do
    read -r vt vm < <(measure "$cli" make -o "$work/out.kbm" "${sources[@]}")
    read -r ft fm < <(measure ffmpeg -nostdin -y -threads 1 -i "$work/p%d.jpg" \
        -vf scale=256:64:flags=bilinear -pix_fmt rgb444be -f rawvideo "$work/out.raw")
    ratio=$(awk -v a="$vt" -v b="$ft" 'BEGIN { printf "%.3f", a / b }')
    ratios+=("$ratio")
    ((vm > vistrel_peak)) && vistrel_peak=$vm
    ((fm > ffmpeg_peak)) && ffmpeg_peak=$fm
    printf "%-4s %12s %12s %8s\n" "$run" "$vt" "$ft" "$ratio"
done
median=$(printf "%s\n" "${ratios[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
echo "median ratio vistrel-cli make / ffmpeg: $median"
echo "peak memory: vistrel-cli make $((vistrel_peak / 1024)) MB, ffmpeg $((ffmpeg_peak / 1024)) MB"

decode=$build/bench/import_decode_bench
if [ -x "$decode" ]; then
    echo
    echo "reduced against full decode of the same photos (placed at 256 x 64):"
    VISTREL_BENCH_PHOTOS=$work "$decode" --benchmark_min_time=0.2
fi
