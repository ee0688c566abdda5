#!/usr/bin/env bash
# Times invtro-capture --video of the whole run (60 fps unless the extra
# arguments say otherwise) side by side with one ffmpeg encoding the same
# pictures and soundtrack with the capture's settings from files, as the
# capture did before it encoded in segments. Prints each run's times, the
# capture's ratio to the run's real time of 2000 ticks at 70 Hz (28.57 s)
# and to the one ffmpeg's time, and the medians; the targets are 10x real
# time and at most half the one ffmpeg's time.
#   tools/capture/time_capture.sh [BUILD_DIR] [RUNS] [-- extra invtro-capture arguments]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
runs=3
if [ $# -gt 0 ] && [ "$1" != "--" ]; then build=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" != "--" ]; then runs=$1; shift; fi
if [ $# -gt 0 ] && [ "$1" = "--" ]; then shift; fi
capture="$build/invtro-capture"
[ -x "$capture" ] || { echo "no $capture: build first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fps=60
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; ++i)); do
    [ "${args[i]}" = "--fps" ] && fps=${args[i + 1]}
done

# The pictures as the render processes hand them on (ffmpeg's own
# conversion of the PNG frames to yuv420p is the one they use) and the
# soundtrack, once, before the timing.
env -u DISPLAY "$capture" --frames "$work/frames" "$@" 2>/dev/null
ffmpeg -hide_banner -nostdin -loglevel error -framerate "$fps" -i "$work/frames/frame-%05d.png" \
    -pix_fmt yuv420p -f rawvideo "$work/pictures.yuv"
frames=$(ls "$work/frames" | grep -c '^frame-')
rm -f "$work"/frames/frame-*.png

# One ffmpeg with the settings of tools/capture/ffmpeg_arguments.cpp; the
# x264 settings written into both files are compared below.
one_ffmpeg() {
    ffmpeg -hide_banner -nostdin -nostats -loglevel error -y \
        -f rawvideo -pix_fmt yuv420p -video_size 640x480 -framerate "$fps" -i "$work/pictures.yuv" \
        -i "$work/frames/soundtrack.wav" -map 0:v:0 -map 1:a:0 \
        -c:v libx264 -preset superfast -crf 18 -pix_fmt yuv420p \
        -c:a aac -aac_coder fast -b:a 192k -movflags +faststart -f mp4 "$work/one.mp4"
}

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" 2>/dev/null
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

echo "cores $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg), $frames frames"
for run in $(seq "$runs"); do
    c=$(seconds env -u DISPLAY "$capture" --video "$work/intro.mp4" "$@")
    o=$(seconds one_ffmpeg)
    echo "$c $o" >>"$work/times"
    awk -v c="$c" -v o="$o" -v r="$run" 'BEGIN {
        printf "run %d: capture %.2f s (%.1fx real time), one ffmpeg %.2f s, ratio %.2f\n",
               r, c, (2000 / 70) / c, o, c / o }'
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"

# x264's settings as it writes them into the stream, but for its threads.
x264_settings() {
    grep -a -o 'x264 - core [^[:cntrl:]]*' "$1" | head -1 | tr ' ' '\n' |
        grep -v -e '^threads=' -e '^lookahead_threads=' -e '^sliced_threads='
}
if [ "$(x264_settings "$work/intro.mp4")" != "$(x264_settings "$work/one.mp4")" ]; then
    echo "warning: the one ffmpeg's x264 settings differ from the capture's:" >&2
    diff <(x264_settings "$work/intro.mp4") <(x264_settings "$work/one.mp4") >&2 || true
fi

sort -n -k1 "$work/times" | awk '{ c[NR] = $1 } END { print c[int((NR + 1) / 2)] }' >"$work/c"
sort -n -k2 "$work/times" | awk '{ o[NR] = $2 } END { print o[int((NR + 1) / 2)] }' >"$work/o"
awk -v c="$(cat "$work/c")" -v o="$(cat "$work/o")" -v bytes="$(stat -c %s "$work/intro.mp4")" '
    BEGIN {
        printf "median: capture %.2f s (%.1fx real time), one ffmpeg %.2f s, ratio %.2f; %.1f MB\n",
               c, (2000 / 70) / c, o, c / o, bytes / 1e6
    }'
