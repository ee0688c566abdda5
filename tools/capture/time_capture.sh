#!/usr/bin/env bash
# Times invtro-capture --video of the whole run (60 fps unless the extra
# arguments say otherwise) and prints each run's ratio to the run's real
# time of 2000 ticks at 70 Hz (28.57 s); the target is 10x.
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
echo "cores $(nproc), load average $(cut -d' ' -f1-3 /proc/loadavg)"
times=()
for run in $(seq "$runs"); do
    start=$(date +%s.%N)
    env -u DISPLAY "$capture" --video "$work/intro.mp4" "$@" 2>/dev/null
    end=$(date +%s.%N)
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    times+=("$seconds")
    awk -v s="$seconds" -v r="$run" \
        'BEGIN { printf "run %d: %.2f s, %.1fx real time\n", r, s, (2000 / 70) / s }'
done
printf '%s\n' "${times[@]}" | sort -n | awk -v bytes="$(stat -c %s "$work/intro.mp4")" '
    { t[NR] = $1 }
    END {
        best = t[1]; median = t[int((NR + 1) / 2)]
        printf "best %.2f s (%.1fx real time), median %.2f s (%.1fx); %.1f MB\n",
               best, (2000 / 70) / best, median, (2000 / 70) / median, bytes / 1e6
    }'
