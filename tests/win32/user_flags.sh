#!/usr/bin/env bash
# A Windows build configured with flags of the user's own still links the
# runtimes in and still does its floating point in SSE2: invtro.exe imports
# only the system's DLLs, and its arithmetic is scalar SSE2, not x87.
#   user_flags.sh SOURCE_DIR WORK_DIR
# Exit status 77 means skipped (the cross compiler is missing).
set -uo pipefail
source=$(cd "$1" && pwd) || exit 1
work=$2
fail() { echo "FAIL: $*"; exit 1; }
for tool in i686-w64-mingw32-g++-win32 i686-w64-mingw32-objdump; do
    command -v $tool >/dev/null || { echo "SKIP: no $tool (scripts/setup.sh installs it)"; exit 77; }
done

rm -rf "$work"
cmake -S "$source" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
    -DCMAKE_CXX_FLAGS=-pipe -DCMAKE_C_FLAGS=-pipe \
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp >"$work.log" 2>&1 ||
    fail "configuring failed (see $work.log)"
cmake --build "$work" --target invtro -j4 >>"$work.log" 2>&1 || fail "building failed (see $work.log)"
exe=$work/invtro.exe

dlls=$(i686-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ { print $3 }' | tr 'A-Z' 'a-z' | sort)
echo "imports:" $dlls
for dll in $dlls; do
    case $dll in
    gdi32.dll | glu32.dll | kernel32.dll | msvcrt.dll | opengl32.dll | user32.dll | winmm.dll) ;;
    *) fail "invtro.exe needs $dll" ;;
    esac
done

code=$(i686-w64-mingw32-objdump -d "$exe")
sse=$(grep -cE '\s(addsd|subsd|mulsd|divsd|cvttsd2si|cvtsi2sd|cvtss2sd|cvtsd2ss)\s' <<<"$code")
x87=$(grep -cE '\s(fadd|fsub|fmul|fdiv)[psl]?\s' <<<"$code")
echo "scalar SSE2 instructions $sse, x87 arithmetic $x87"
# The i386 calling convention returns floats on the x87 stack, so a few
# x87 loads remain; the arithmetic itself is SSE2.
[ "$sse" -gt 100 ] || fail "no SSE2 floating point"
[ $((x87 * 10)) -lt "$sse" ] || fail "floating point on the x87"
rm -rf "$work" "$work.log"
echo PASS
