#!/usr/bin/env bash
# End-to-end runs of the real executables.
#   e2e.sh full-run INTRO   the windowed, silent intro ends by itself with 0 after about 28.6 s
#   e2e.sh escape INTRO     Esc, sent a second after the window appears, ends it with 27
#   e2e.sh capture CAPTURE  invtro-capture writes 640x480 PNGs with no display at all
#   e2e.sh full-screen INTRO CAPTURE WxH
#                           on a WxH screen the full-screen intro at about tick 1000
#                           is the captured frame scaled to fill the screen's 4:3 part
#   e2e.sh no-audio INTRO   no audio driver: status 0 at once, and one line saying why
#   e2e.sh no-display INTRO no display: the run ends with 0 as before, and one line
#   e2e.sh no-gl INTRO      a display without GL: status 255, and one line
set -uo pipefail
mode=$1
exe=$2
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*"; exit 1; }

screen=1024x768
# The runs that follow the real clock go ahead of the rest of a busy machine
# where we may raise them (as root), as the intro's streaming thread and its
# frames would on a user's desktop; elsewhere they run as they are.
ahead() {
    if nice -n -10 true 2>/dev/null; then nice -n -10 "$@"; else "$@"; fi
}
in_xvfb() {
    # A private display; the intro's window is the only client. The
    # authority file is ours to remove: xvfb-run's own clean-up of its folder
    # fails now and then when many run at once, and then ends with 5 in place
    # of the intro's status.
    local auth status
    auth=$(mktemp -d)
    ahead xvfb-run -a -f "$auth/Xauthority" -s "-screen 0 ${screen}x24 -nolisten tcp ${xvfb_extra:-}" "$@"
    status=$?
    rm -rf "$auth"
    return $status
}

# The intro's own lines on standard error: exactly one, starting with $2.
one_line() {
    local said
    said=$(grep '^invtro:' "$1")
    echo "said: $said"
    [ "$(grep -c '^invtro:' "$1")" -eq 1 ] || fail "expected one line of the intro's, got: $said"
    case $said in "$2"*) ;; *) fail "expected a line starting '$2'" ;; esac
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
    # 2000 ticks at 70 Hz are 28.57 s; the display server's start adds a
    # little, and on a busy machine a few seconds.
    awk -v t="$elapsed" 'BEGIN { exit !(t >= 28.4 && t < 90) }' || fail "ran $elapsed s"
    ;;
escape)
    script=$(mktemp)
    cat > "$script" <<'INNER'
"$1" & pid=$!
xdotool search --sync --name '^tolvex' >/dev/null
sleep 1
xdotool search --name '^tolvex' windowfocus --sync
sent=$(date +%s.%N)
xdotool key Escape
wait $pid
status=$?
awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f\n", b - a }' >"$2"
exit $status
INNER
    took=$(mktemp)
    SDL_AUDIODRIVER=dummy in_xvfb bash "$script" "$exe" "$took"
    status=$?
    after=$(cat "$took")
    rm -f "$script" "$took"
    echo "status $status, $after s after Esc"
    [ "$status" -eq 27 ] || fail "exit status $status, expected 27"
    # From the key to the end: far less than the 28.6 s the run would take.
    awk -v t="$after" 'BEGIN { exit !(t != "" && t < 10) }' || fail "Esc did not end the run at once"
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
full-screen)
    capture=$3
    screen=$4
    out=$(mktemp -d)
    script=$(mktemp)
    # Tick 1000 is 14.3 s after start-up; the window is shown a little before.
    # The times from the window to the start and end of the screenshot say
    # which ticks it can show, however late a busy machine takes it.
    cat > "$script" <<'INNER'
"$1" & pid=$!
xdotool search --sync --classname '^invtro' >/dev/null
shown=$(date +%s.%N)
sleep 14.3
before=$(date +%s.%N)
import -window root "$2/screen.png"
after=$(date +%s.%N)
awk -v s="$shown" -v a="$before" -v b="$after" \
    'BEGIN { lo = 70 * (a - s) - 150; hi = 70 * (b - s) + 100
             printf "%d-%d\n", (lo < 0 ? 0 : lo), (hi > 1999 ? 1999 : hi) }' >"$2/ticks"
xdotool search --classname '^invtro' windowfocus --sync
xdotool key Escape
wait $pid
INNER
    in_xvfb bash "$script" "$exe" "$out"
    status=$?
    rm -f "$script"
    echo "status $status"
    [ "$status" -eq 27 ] || fail "exit status $status, expected 27"
    [ -f "$out/screen.png" ] || fail "no screenshot"
    ticks=$(cat "$out/ticks")
    echo "the screenshot can show ticks $ticks"
    /usr/bin/python3 "$here/full_screen_frame.py" "$out/screen.png" --capture "$capture" \
        --ticks "$ticks" \
        || { mkdir -p /tmp/invtro-full-screen; cp "$out/screen.png" "/tmp/invtro-full-screen/$screen.png"
             fail "the screen is kept in /tmp/invtro-full-screen/$screen.png"; }
    rm -rf "$out"
    ;;
no-audio)
    err=$(mktemp)
    SDL_AUDIODRIVER=invtro-no-such-driver in_xvfb "$exe" 2>"$err"
    status=$?
    echo "status $status"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    one_line "$err" "invtro: no audio device; build with -DINVTRO_SOUND=OFF"
    rm -f "$err"
    ;;
no-display)
    err=$(mktemp)
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$exe" 2>"$err"
    status=$?
    echo "status $status"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    one_line "$err" "invtro: no display; "
    rm -f "$err"
    ;;
no-gl)
    err=$(mktemp)
    xvfb_extra="-extension GLX" SDL_AUDIODRIVER=dummy in_xvfb "$exe" 2>"$err"
    status=$?
    echo "status $status"
    [ "$status" -eq 255 ] || fail "exit status $status, expected 255"
    one_line "$err" "invtro: no OpenGL context"
    rm -f "$err"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo PASS
