#!/usr/bin/env bash
# Two builds of one commit in two folders give the same party release zip,
# byte for byte: the Windows build's own, and a fresh one configured and
# built from nothing in WORK_DIR (its screenshots from the same capture tool).
#   reproducible.sh SOURCE_DIR WIN32_DIR LINUX_DIR WORK_DIR NAME
# Exit status 77 means skipped (the cross compiler is missing).
set -uo pipefail
source=$(cd "$1" && pwd) || exit 1
win=$2 linux=$(cd "$3" && pwd) work=$4 name=$5
fail() { echo "FAIL: $*"; exit 1; }
command -v i686-w64-mingw32-g++-win32 >/dev/null ||
    { echo "SKIP: no i686-w64-mingw32-g++-win32 (scripts/setup.sh installs it)"; exit 77; }

cmake --build "$win" --target release-zip >"$work.log" 2>&1 ||
    fail "the release zip of $win failed (see $work.log)"
rm -rf "$work"
start=$(date +%s)
cmake -S "$source" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
    -DINVTRO_NATIVE_BUILD="$linux" >>"$work.log" 2>&1 || fail "configuring failed (see $work.log)"
cmake --build "$work" --target release-zip -j4 >>"$work.log" 2>&1 ||
    fail "the fresh build failed (see $work.log)"
echo "fresh build and zip in $(($(date +%s) - start)) s"
first=$win/release/$name.zip second=$work/release/$name.zip
cmp "$first" "$second" || fail "the two zips differ"
echo "$name.zip: $(stat -c %s "$first") bytes, the same in both builds"
rm -rf "$work" "$work.log"
echo PASS
