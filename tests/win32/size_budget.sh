#!/usr/bin/env bash
# invtro.exe keeps within its budget, with room for the song to grow to the
# size it may take: the embedded song adds its bytes to the file one for
# one (rounded up to the 512 bytes of a file section). xmrender.exe carries
# no demangler (the runtime's terminate handler would bring it).
#   size_budget.sh EXE SONG BUDGET SONG_ROOM XMRENDER_EXE
set -uo pipefail
exe=$1 song=$2 budget=$3 room=$4 xmrender=$5
[ -f "$exe" ] || { echo "FAIL: no $exe"; exit 1; }
size=$(stat -c %s "$exe")
song_size=$(stat -c %s "$song")
grow=$((room > song_size ? room - song_size : 0))
projected=$((size + (grow + 511) / 512 * 512))
echo "invtro.exe $size bytes with a song of $song_size bytes; with one of $room bytes" \
    "about $projected; budget $budget ($((budget - projected)) to spare)"
[ "$size" -le "$budget" ] || { echo "FAIL: invtro.exe is over its budget"; exit 1; }
[ "$projected" -le "$budget" ] || { echo "FAIL: no room for a song of $room bytes"; exit 1; }
echo "xmrender.exe $(stat -c %s "$xmrender") bytes"
# A name only the demangler writes.
! grep -q "(anonymous namespace)" "$xmrender" || { echo "FAIL: xmrender.exe carries the demangler"; exit 1; }
echo PASS
