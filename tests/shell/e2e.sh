#!/usr/bin/env bash
# End-to-end runs of the real executables.
#   e2e.sh full-run INTRO   the windowed, silent intro ends by itself with 0 after about 28.6 s
#   e2e.sh escape INTRO     Esc, sent a second after the window appears, ends it with 27
#   e2e.sh capture CAPTURE  invtro-capture writes 640x480 PNGs with no display at all
set -uo pipefail
mode=$1
exe=$2
fail() { echo "FAIL: $*"; exit 1; }

in_xvfb() {
    # A private display; the intro's window is the only client.
    xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" "$@"
}

case $mode in
full-run)
    start=$(date +%s.%N)
    SDL_AUDIODRIVER=dummy in_xvfb "$exe"
    status=$?
    end=$(date +%s.%N)
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
    echo "status $status after $elapsed s"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    # 2000 ticks at 70 Hz are 28.57 s; the display server's start adds a little.
    awk -v t="$elapsed" 'BEGIN { exit !(t >= 28.4 && t < 60) }' || fail "ran $elapsed s"
    ;;
escape)
    script=$(mktemp)
    cat > "$script" <<'INNER'
"$1" & pid=$!
xdotool search --sync --name '^tolvex' >/dev/null
sleep 1
xdotool search --name '^tolvex' windowfocus --sync
xdotool key Escape
wait $pid
INNER
    start=$(date +%s)
    SDL_AUDIODRIVER=dummy in_xvfb bash "$script" "$exe"
    status=$?
    end=$(date +%s)
    rm -f "$script"
    echo "status $status after $((end - start)) s"
    [ "$status" -eq 27 ] || fail "exit status $status, expected 27"
    [ $((end - start)) -lt 20 ] || fail "Esc did not end the run at once"
    ;;
capture)
    out=$(mktemp -d)
    env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --ticks 0,157,1000 --out "$out" || fail "capture failed"
    for t in 0000 0157 1000; do
        f=$out/tick-$t.png
        [ -f "$f" ] || fail "no $f"
        /usr/bin/python3 -c "
import sys; from PIL import Image
im = Image.open(sys.argv[1]); sys.exit(0 if im.size == (640, 480) and im.mode == 'RGB' else 1)" "$f" \
            || fail "$f is not a 640x480 RGB PNG"
    done
    "$exe" --ticks 12,x --out "$out" 2>/dev/null; [ $? -eq 2 ] || fail "bad ticks not refused with 2"
    "$exe" --ticks 0 2>/dev/null; [ $? -eq 2 ] || fail "missing --out not refused with 2"
    "$exe" --ticks 0 --out "$out" --antialias 2 2>/dev/null; [ $? -eq 2 ] || fail "bad --antialias not refused"
    rm -rf "$out"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo PASS
