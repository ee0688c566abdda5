#!/usr/bin/env bash
# The long looped run.
#   soak.sh INTRO XMRENDER CAPTURE RUNS [GROWTH_KB]
# INTRO is the windowed intro with sound and loop on. It runs under a private
# virtual X display with SDL's disk audio driver for RUNS runs of 2000 ticks,
# then Esc ends it. Meanwhile ffmpeg grabs the window ten times a second (as
# 160x120 grey cell means) and /proc samples the process's resident memory
# every second. soak_check.py then names the tick each grab shows among
# captures of the intro's ticks, holds the resident size of the last run to
# at most GROWTH_KB (4096 by default) above the first's, and compares the
# sound the device wrote with xmrender --embedded.
set -uo pipefail
intro=$1
xmrender=$2
capture=$3
runs=$4
growth=${5:-4096}
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }  # until the records exist

for tool in xvfb-run xdotool ffmpeg; do
    command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "runs must be a positive count, not '$runs'"

# INVTRO_SOAK_KEEP=DIR keeps the records (grabs, memory samples, sound) of
# a failed soak in DIR.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*"
    if [ -n "${INVTRO_SOAK_KEEP:-}" ]; then
        mkdir -p "$INVTRO_SOAK_KEEP" && cp -r "$work"/. "$INVTRO_SOAK_KEEP"/
        echo "records kept in $INVTRO_SOAK_KEEP"
    fi
    exit 1
}

# Every tenth tick of a run, as the capture tool draws it, to name the grabs.
ticks=$(seq -s, 0 10 1990)
env -u DISPLAY "$capture" --ticks "$ticks" --out "$work/ref" >/dev/null || fail "capture failed"

# Esc comes a few seconds into the run after the last, so that every run
# asked for is whole and the restart into the next one is seen.
seconds=$(awk -v r="$runs" 'BEGIN { printf "%.1f", r * 2000 / 70 + 4 }')
echo "soak: $runs runs of 2000 ticks, Esc after $seconds s"

cat > "$work/inner.sh" <<'INNER'
intro=$1; work=$2; seconds=$3
"$intro" & pid=$!
wid=$(xdotool search --sync --name '^tolvex' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
ffmpeg -nostdin -loglevel error -f x11grab -framerate 10 -video_size 640x480 \
    -i "$DISPLAY+$X,$Y" -vf format=gray,scale=160:120:flags=area -f rawvideo \
    "$work/grabs.gray" & grab=$!
start=$(date +%s.%N)
while kill -0 "$pid" 2>/dev/null; do
    now=$(date +%s.%N)
    elapsed=$(awk -v a="$start" -v b="$now" 'BEGIN { printf "%.2f", b - a }')
    awk -v t="$elapsed" -v s="$seconds" 'BEGIN { exit !(t >= s) }' && break
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    [ -n "$rss" ] && echo "$elapsed $rss" >> "$work/memory.txt"
    sleep 1
done
xdotool windowfocus --sync "$wid" key Escape
wait "$pid"; status=$?
kill -INT "$grab"; wait "$grab"
exit "$status"
INNER

# The intro, its display, the grabs and the samples go ahead of the rest of
# a busy machine where we may raise them (as root), as the intro's streaming
# thread would on a user's desktop: the ring is refilled in time or the
# sound is heard again, which the check rightly calls a failure.
ahead=()
if nice -n -10 true 2>/dev/null; then ahead=(nice -n -10); fi
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
    "${ahead[@]}" xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" \
    bash "$work/inner.sh" "$intro" "$work" "$seconds"
status=$?
echo "intro status $status"
[ "$status" -eq 27 ] || fail "exit status $status, expected 27 after Esc"

# The embedded song for as long as the device played, and a little more.
audio_seconds=$(awk -v b="$(stat -c %s "$work/audio.raw")" 'BEGIN { printf "%d", b / 176400 + 2 }')
"$xmrender" --embedded "$work/render.wav" --seconds "$audio_seconds" >/dev/null \
    || fail "xmrender failed"

/usr/bin/python3 "$here/soak_check.py" --runs "$runs" --ref "$work/ref" \
    --grabs "$work/grabs.gray" --memory "$work/memory.txt" \
    --audio "$work/audio.raw" --render "$work/render.wav" --memory-growth "$growth" \
    || fail "the soak check failed"
echo PASS
