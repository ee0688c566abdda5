#!/usr/bin/env bash
# Renders the embedded song (data/song.xm) and each corpus song once through with xmrender, with xmp (linear
# interpolation) and with openmpt123, side by side in one run, and prints
# each player's wall-clock time and its ratio to xmrender's (above 1: the
# peer is slower). Every render is repeated and the best time kept. The
# players need not agree on a song's length (xmrender ignores pattern
# loops, for one), so the seconds of audio each rendered and the ratio of
# their rendering speeds (audio seconds per second) are printed as well.
#
# The corpus is the folder INVTRO_XM_CORPUS names (from the environment, or
# else from BUILD_DIR's CMake cache); without one only the embedded song runs.
#
# usage: bench/compare_players.sh [BUILD_DIR] [REPEATS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
repeats="${2:-5}"
corpus="${INVTRO_XM_CORPUS-$(sed -n 's/^INVTRO_XM_CORPUS:PATH=//p' "$build/CMakeCache.txt" 2>/dev/null)}"
songs=("$root/data/song.xm")
if [ -n "$corpus" ] && [ -d "$corpus" ]; then
    songs+=("$corpus"/*.xm)
else
    echo "compare_players: no XM corpus at '$corpus' (INVTRO_XM_CORPUS); the embedded song only" >&2
fi
xmrender="$build/xmrender"
for tool in "$xmrender" xmp openmpt123; do
    command -v "$tool" >/dev/null || { echo "compare_players: $tool not found" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Best wall-clock seconds of a command over the repeats.
best() {
    local best_ns="" start end ns
    for _ in $(seq "$repeats"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        ns=$((end - start))
        if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
    done
    echo "$best_ns"
}

# Seconds of audio in a WAV file.
seconds() {
    /usr/bin/python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
pos, rate, align = 12, 0, 0
while pos + 8 <= len(data):
    chunk, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
    if chunk == b"fmt ":
        rate, align = struct.unpack_from("<I", data, pos + 12)[0], struct.unpack_from("<H", data, pos + 20)[0]
    elif chunk == b"data":
        print(min(size, len(data) - pos - 8) / (rate * align))
        break
    pos += 8 + size + (size & 1)
' "$1"
}

# Columns: wall-clock time (audio seconds rendered) of each player; the
# peers' time over ours; our speed (audio seconds per second) over theirs.
printf '%-16s %22s %22s %22s %9s %9s %9s %9s\n' song "xmrender (audio s)" "xmp (audio s)" \
    "openmpt123 (audio s)" xmp/ours mpt/ours ours/xmp ours/mpt
printf '%-16s %22s %22s %22s %9s %9s %9s %9s\n' "" "" "" "" time time speed speed
for path in "${songs[@]}"; do
    name="$(basename "$path")"
    cp "$path" "$work/$name"
    chmod u+w "$work/$name"
    ours=$(best "$xmrender" "$work/$name" "$work/ours.wav")
    xmp_ns=$(best xmp --quiet -i linear -f 44100 -o "$work/xmp.wav" "$work/$name")
    mpt_ns=$(best openmpt123 --quiet --samplerate 44100 --render --force "$work/$name")
    sa=$(seconds "$work/ours.wav")
    sb=$(seconds "$work/xmp.wav")
    sc=$(seconds "$work/$name.wav")
    awk -v n="$name" -v a="$ours" -v b="$xmp_ns" -v c="$mpt_ns" -v sa="$sa" -v sb="$sb" -v sc="$sc" 'BEGIN {
        printf "%-16s %9.3f s (%7.1f) %9.3f s (%7.1f) %9.3f s (%7.1f) %9.2f %9.2f %9.2f %9.2f\n",
            n, a / 1e9, sa, b / 1e9, sb, c / 1e9, sc, b / a, c / a, (sa / a) / (sb / b), (sa / a) / (sc / c) }'
done
