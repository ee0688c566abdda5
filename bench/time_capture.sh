#!/usr/bin/env bash
# Times invtro-capture --video of the whole run (60 fps unless the extra
# arguments say otherwise) side by side with one ffmpeg encoding the same
# pictures and soundtrack with the capture's settings from files, as the
# capture did before it encoded in segments: given the pictures as they are
# drawn (RGB, which that ffmpeg turns into yuv420p itself) and given them
# already turned (as the render processes hand them on). Prints each run's
# times, the capture's speed against the run's real time (the soundtrack's
# length: 28.57 s, or the whole invitation's with --all-pages), its time
# over each ffmpeg's, and the medians; the targets
# are 10x real time and at most half the time of one ffmpeg given the drawn
# pictures.
#   bench/time_capture.sh [BUILD_DIR] [RUNS] [-- extra invtro-capture arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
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

# The pictures as drawn, the same turned into yuv420p (ffmpeg's own
# conversion, which the render processes make too) and the soundtrack, once,
# before the timing.
env -u DISPLAY "$capture" --frames "$work/frames" "$@" 2>/dev/null
ffmpeg -hide_banner -nostdin -loglevel error -framerate "$fps" -i "$work/frames/frame-%05d.png" \
    -pix_fmt rgb24 -f rawvideo "$work/pictures.rgb" -pix_fmt yuv420p -f rawvideo "$work/pictures.yuv"
frames=$(ls "$work/frames" | grep -c '^frame-')
# 16-bit stereo at 44100 Hz after the 44 bytes of the header
run_seconds=$(awk -v b="$(stat -c %s "$work/frames/soundtrack.wav")" 'BEGIN { print (b - 44) / 176400 }')
rm -f "$work"/frames/frame-*.png

# One ffmpeg with the settings of tools/capture/ffmpeg_arguments.cpp, given
# the pictures in the pixel format $1; the x264 settings written into the
# files are compared below.
one_ffmpeg() {
    ffmpeg -hide_banner -nostdin -nostats -loglevel error -y \
        -f rawvideo -pix_fmt "$1" -video_size 640x480 -framerate "$fps" -i "$work/pictures.$2" \
        -i "$work/frames/soundtrack.wav" -map 0:v:0 -map 1:a:0 \
        -c:v libx264 -preset superfast -crf 18 -pix_fmt yuv420p \
        -c:a aac -aac_coder fast -b:a 192k -movflags +faststart -f mp4 "$work/one-$2.mp4"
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
    r=$(seconds one_ffmpeg rgb24 rgb)
    y=$(seconds one_ffmpeg yuv420p yuv)
    echo "$c $r $y" >>"$work/times"
    awk -v c="$c" -v r="$r" -v y="$y" -v n="$run" -v s="$run_seconds" 'BEGIN {
        printf "run %d: capture %.2f s (%.1fx real time); one ffmpeg %.2f s from RGB, " \
               "%.2f s from yuv420p; ratio %.2f, %.2f\n", n, c, s / c, r, y, c / r, c / y }'
done
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"

# x264's settings as it writes them into the stream, but for its threads.
x264_settings() {
    grep -a -o 'x264 - core [^[:cntrl:]]*' "$1" | head -1 | tr ' ' '\n' |
        grep -v -e '^threads=' -e '^lookahead_threads=' -e '^sliced_threads='
}
if [ "$(x264_settings "$work/intro.mp4")" != "$(x264_settings "$work/one-rgb.mp4")" ]; then
    echo "warning: the one ffmpeg's x264 settings differ from the capture's:" >&2
    diff <(x264_settings "$work/intro.mp4") <(x264_settings "$work/one-rgb.mp4") >&2 || true
fi
cmp -s "$work/one-rgb.mp4" "$work/one-yuv.mp4" ||
    echo "warning: ffmpeg's own conversion to yuv420p differs from the capture's" >&2

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
c=$(awk '{ print $1 }' "$work/times" | median)
r=$(awk '{ print $2 }' "$work/times" | median)
y=$(awk '{ print $3 }' "$work/times" | median)
bytes=$(stat -c %s "$work/intro.mp4")
awk -v c="$c" -v r="$r" -v y="$y" -v s="$run_seconds" -v bytes="$bytes" 'BEGIN {
    printf "median: capture %.2f s (%.1fx real time); one ffmpeg %.2f s from RGB, %.2f s " \
           "from yuv420p; ratio %.2f, %.2f; %.1f MB\n", c, s / c, r, y, c / r, c / y,
           bytes / 1e6 }'
