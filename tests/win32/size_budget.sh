#!/usr/bin/env bash
# Each executable keeps within its budget, with room for the song to grow to
# the size it may take: the embedded song adds its bytes to the file one for
# one (rounded up to the 512 bytes of a file section). xmrender.exe, where
# given, carries no demangler (the runtime's terminate handler would bring
# it).
#   size_budget.sh SONG BUDGET SONG_ROOM XMRENDER_EXE|- EXE...
set -uo pipefail
song=$1 budget=$2 room=$3 xmrender=$4
shift 4
song_size=$(stat -c %s "$song")
grow=$((room > song_size ? room - song_size : 0))
for exe in "$@"; do
    name=$(basename "$exe")
    [ -f "$exe" ] || { echo "FAIL: no $exe"; exit 1; }
    size=$(stat -c %s "$exe")
    projected=$((size + (grow + 511) / 512 * 512))
    echo "$name $size bytes with a song of $song_size bytes; with one of $room bytes" \
        "about $projected; budget $budget ($((budget - projected)) to spare)"
    [ "$size" -le "$budget" ] || { echo "FAIL: $name is over its budget"; exit 1; }
    [ "$projected" -le "$budget" ] || { echo "FAIL: $name has no room for a song of $room bytes"; exit 1; }
done
if [ "$xmrender" != - ]; then
    echo "xmrender.exe $(stat -c %s "$xmrender") bytes"
    # A name only the demangler writes.
    ! grep -q "(anonymous namespace)" "$xmrender" ||
        { echo "FAIL: xmrender.exe carries the demangler"; exit 1; }
fi
echo PASS
