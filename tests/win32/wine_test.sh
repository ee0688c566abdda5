#!/usr/bin/env bash
# The Windows executables under Wine, each case in a fresh Wine prefix and
# its own virtual X display, both removed afterwards.
#   wine_test.sh MODE WIN32_DIR LINUX_DIR [CORPUS_DIR]
#   full-run   the windowed, silent intro runs its 2000 ticks and ends with 0
#   escape     Esc, sent to its window, ends it with 27
#   close      closing its window (Alt+F4) ends it with 0
#   full-screen  the full-screen silent intro sets the 640x480 mode and fills
#              the screen with the picture, and Esc ends it with 27; where no
#              640x480 mode can be set it ends at once with -1 (255)
#   focus      the full-screen silent intro, in a virtual desktop of
#              1024x768, gives the desktop its mode back and minimises when
#              another program takes the focus, sets 640x480 again and
#              shows the picture when it has the focus back, and runs on
#   picture    its window at about tick 1000 shows what invtro-capture draws
#   sound      what WinMM played is xmrender --embedded, bit for bit
#   xmrender   xmrender.exe renders the embedded song and the corpus as the
#              Linux xmrender does, byte for byte
#   refuse     xmrender.exe refuses a broken file with status 1 and a message
#   outputs    xmrender.exe refuses OUT naming the module (its own name, other
#              spellings and case, a hard link) with status 2 and the module
#              unchanged, writes into NUL, and keeps an existing OUT whole on
#              a full disk (a small tmpfs, where one may be mounted) and on
#              Ctrl+C, leaving no temporary file
#   pitch      the replayer's frequencies and periods are those of the Linux build
#   invitation-CODE  the party release's windowed whole invitation in the
#              language of CODE (en, es, ca), with sound into a null sink:
#              its window at a tick of page 2 (the first three features)
#              shows what invtro-capture --all-pages --language N draws,
#              and not what it draws in the other two languages
# Exit status 77 means skipped (something optional is missing).
set -uo pipefail
mode=$1
win=$(cd "$2" && pwd) || exit 1
linux=$(cd "$3" && pwd) || exit 1
corpus=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3
skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

for tool in wine wineserver wineboot Xvfb xdotool; do
    command -v $tool >/dev/null || skip "no $tool (scripts/setup.sh installs it)"
done
[ -f "$win/variants/invtro-windowed-silent.exe" ] || fail "no Windows build in $win"

work=$(mktemp -d "$linux/wine-test-$mode.XXXXXX")
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$work
xvfb_pid=
pulse_started=
cleanup() {
    wineserver -k 2>/dev/null
    [ -n "$pulse_started" ] && pulseaudio --kill 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }
}
trap cleanup EXIT

# A display of its own: the server picks a free number and reports it.
start_xvfb() {
    exec 3>"$work/display"
    "${ahead[@]}" Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    export DISPLAY=:$(head -1 "$work/display")
}

start_wine() {
    timeout 180 wineboot -i >/dev/null 2>&1 || fail "wineboot could not make a prefix"
}

# The runs that follow the real clock go ahead of the rest of a busy machine
# where we may raise them (as root); elsewhere they run as they are. A
# prefix that execs the program, so that $! of a background run is its own
# process, which the clean-up ends.
ahead=()
if nice -n -10 true 2>/dev/null; then ahead=(nice -n -10); fi

# Waits up to a minute for a window the search finds, then runs the search
# with the rest of the arguments (after --). A search trips over a window
# that closes while it looks (BadWindow: Wine opens and closes short-lived
# windows as it starts, and a busy machine draws that out), so it is tried
# again rather than taken for an answer.
find_window() {
    local search=() _
    while [ $# -gt 0 ] && [ "$1" != -- ]; do search+=("$1"); shift; done
    shift
    for _ in $(seq 300); do
        xdotool search "${search[@]}" "$@" 2>/dev/null && return 0
        sleep 0.2
    done
    return 1
}

# Runs an executable under Wine with a time limit; its status in $status.
run_exe() {
    timeout "$1" wine "${@:2}"
    status=$?
    [ "$status" -ne 124 ] || fail "$2 did not end within $1 s"
}

# Starts the intro, waits for its window and sends it keys; $status as above.
keys_to_window() {
    local exe=$1 keys=$2
    "${ahead[@]}" wine "$exe" &
    local pid=$!
    find_window --name '^tolvex' -- >/dev/null || fail "no window appeared"
    sleep 1
    find_window --name '^tolvex' -- windowfocus --sync
    start=$(date +%s)
    xdotool key "$keys"
    timeout 20 tail --pid=$pid -f /dev/null || fail "the intro did not end after $keys"
    wait $pid
    status=$?
    end=$(date +%s)
}

# A sound server of its own whose only device is a null sink, which plays in
# real time and whose monitor records what it played; without rewinds, the
# recording has no seams.
start_pulse() {
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    nice -n -15 pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
        --load="module-null-sink sink_name=nul rate=44100 format=s16le channels=2 norewinds=1" \
        --load="module-native-protocol-unix" 2>/dev/null || fail "pulseaudio did not start"
    pulse_started=1
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
}

# Runs a windowed intro, takes a screenshot of its window at about TICK
# ($work/screen.png) and ends the intro. The run starts a moment after the
# window appears (up to EARLY ticks later); the times from the window to
# the start and end of the screenshot say which ticks it can show, however
# late a busy machine takes it: $first to $last. The window's client area
# is $X, $Y, $WIDTH, $HEIGHT.
#   window_shot EXE TICK RUN_LENGTH EARLY
window_shot() {
    local exe=$1 tick=$2 length=$3 early=$4
    "${ahead[@]}" wine "$exe" &
    local pid=$!
    find_window --name '^tolvex' -- >/dev/null || fail "no window appeared"
    local shown before after geometry
    shown=$(date +%s.%N)
    sleep "$(awk -v t="$tick" 'BEGIN { printf "%.2f", t / 70 }')"
    before=$(date +%s.%N)
    import -window root "$work/screen.png"
    after=$(date +%s.%N)
    geometry=$(find_window --name '^tolvex' -- getwindowgeometry --shell | tr '\n' ' ')
    if [ "$length" -gt 2000 ]; then
        # Not the rest of the whole invitation: Esc ends it.
        find_window --name '^tolvex' -- windowfocus --sync
        xdotool key Escape
    fi
    timeout 60 tail --pid=$pid -f /dev/null || fail "the intro did not end"
    wait $pid
    read -r first last < <(awk -v s="$shown" -v a="$before" -v b="$after" -v e="$early" \
        -v n="$length" 'BEGIN { lo = int(70 * (a - s)) - e; hi = int(70 * (b - s)) + 110
                 printf "%d %d\n", (lo < 0 ? 0 : lo), (hi > n - 1 ? n - 1 : hi) }')
    echo "the screenshot can show ticks $first..$last"
    eval "$geometry"
}

# invtro-capture's pictures of every other tick the screenshot can show.
#   capture_shot DIR [CAPTURE_ARGS...]
capture_shot() {
    local dir=$1
    shift
    "$linux/invtro-capture" --ticks "$(seq -s, "$first" 2 "$last")" --out "$dir" "$@" \
        >/dev/null || fail "capture failed"
}

# The screenshot shows what the capture in DIR does (and none of the others).
#   compare_shot DIR [OTHER_DIR...]
compare_shot() {
    $python "$here/compare_window.py" "$work/screen.png" "$X" "$Y" "$WIDTH" "$HEIGHT" \
        "$1" "$first" "$last" "${@:2}" || fail "the window does not show the captured picture"
}

# Whether a grab of 640x480 shows the picture (the rings and text lit).
shows_picture() {
    $python - "$1" <<'PY'
import sys
import numpy as np
from PIL import Image
screen = np.asarray(Image.open(sys.argv[1]).convert("L"))
lit = np.count_nonzero(screen > 96) / screen.size
print("screen %dx%d, %.1f%% lit" % (screen.shape[1], screen.shape[0], 100 * lit))
sys.exit(0 if screen.shape == (480, 640) and lit > 0.01 else 1)
PY
}

case $mode in
full-run)
    start_xvfb
    start_wine
    start=$(date +%s.%N)
    run_exe 120 "$win/variants/invtro-windowed-silent.exe"
    end=$(date +%s.%N)
    elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
    echo "status $status after $elapsed s"
    [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
    awk -v t="$elapsed" 'BEGIN { exit !(t >= 28.4 && t < 90) }' || fail "ran $elapsed s"
    ;;
escape | close)
    start_xvfb
    start_wine
    if [ "$mode" = escape ]; then keys=Escape want=27; else keys=alt+F4 want=0; fi
    keys_to_window "$win/variants/invtro-windowed-silent.exe" $keys
    echo "status $status after $keys"
    [ "$status" -eq "$want" ] || fail "exit status $status, expected $want"
    [ $((end - start)) -lt 10 ] || fail "$keys did not end the run at once"
    ;;
full-screen)
    command -v import >/dev/null || skip "no ImageMagick import (scripts/setup.sh installs it)"
    # A screen whose only mode is 640x480 takes the mode.
    start_xvfb 640x480
    start_wine
    "${ahead[@]}" wine "$win/variants/invtro-full-screen-silent.exe" &
    pid=$!
    find_window --onlyvisible --class 'invtro' -- >/dev/null ||
        fail "no window appeared"
    # The picture a few seconds in; on a busy machine the first frames come
    # later, so the screen is looked at again until they have (a minute at most).
    sleep 4
    for _ in $(seq 30); do
        import -window root "$work/screen.png"
        shows_picture "$work/screen.png" && break
        sleep 2
    done
    shows_picture "$work/screen.png" >/dev/null || fail "the screen does not show the picture"
    xdotool key Escape
    timeout 20 tail --pid=$pid -f /dev/null || fail "the intro did not end after Esc"
    wait $pid
    status=$?
    echo "status $status after Escape"
    [ "$status" -eq 27 ] || fail "exit status $status, expected 27"
    wineserver -k
    kill "$xvfb_pid"
    # A screen without a 640x480 mode refuses every depth.
    start_xvfb 1024x768
    run_exe 60 "$win/variants/invtro-full-screen-silent.exe"
    echo "status $status without a 640x480 mode"
    [ "$status" -eq 255 ] || fail "exit status $status, expected 255"
    ;;
focus)
    command -v import >/dev/null || skip "no ImageMagick import (scripts/setup.sh installs it)"
    start_xvfb 1024x768
    start_wine
    # Wine's virtual desktop has the modes of a real screen: the desktop's
    # own, 1024x768, and 640x480 among the smaller ones.
    desktop=/desktop=intro,1024x768
    wine explorer $desktop "$win/variants/invtro-full-screen-silent.exe" &
    pid=$!
    find_window --onlyvisible --class 'invtro' -- >/dev/null ||
        fail "no window appeared"
    sleep 2
    # The helper is started in the same desktop, which answers at once; its
    # report comes when it ends.
    wine explorer $desktop "$win/variants/focus-helper.exe" >"$work/focus.txt"
    for _ in $(seq 300); do
        [ "$(grep -c : "$work/focus.txt")" -ge 2 ] && break
        grep -q "no intro" "$work/focus.txt" && break
        sleep 0.2
    done
    tr -d '\r' <"$work/focus.txt"
    grep -q "taken: mode 1024x768 iconic 1" "$work/focus.txt" ||
        fail "the desktop's mode did not come back, or the window stayed, on focus loss"
    grep -q "given: mode 640x480 iconic 0" "$work/focus.txt" ||
        fail "640x480 was not set again, or the window stayed minimised, on return"
    sleep 1
    import -window root -crop 640x480+0+0 "$work/screen.png"
    shows_picture "$work/screen.png" || fail "the screen does not show the picture on return"
    # The run goes on to its end by itself.
    timeout 90 tail --pid=$pid -f /dev/null || fail "the intro did not end after its run"
    ;;
picture)
    [ -x "$linux/invtro-capture" ] || skip "no invtro-capture in $linux (it needs OSMesa and libpng)"
    command -v import >/dev/null || skip "no ImageMagick import (scripts/setup.sh installs it)"
    start_xvfb
    start_wine
    window_shot "$win/variants/invtro-windowed-silent.exe" 1000 2000 80
    capture_shot "$work/capture"
    compare_shot "$work/capture"
    ;;
invitation-*)
    [ -x "$linux/invtro-capture" ] || skip "no invtro-capture in $linux (it needs OSMesa and libpng)"
    for tool in import pulseaudio; do
        command -v $tool >/dev/null || skip "no $tool (scripts/setup.sh installs it)"
    done
    code=${mode#invitation-}
    case $code in en) language=0 ;; es) language=1 ;; ca) language=2 ;; *) fail "no language $code" ;; esac
    length=$(sed -n 's/.*invitationTicks = \([0-9]*\);.*/\1/p' "$here/../../data/invitation_length.h")
    [ -n "$length" ] || fail "no invitation length"
    start_xvfb
    start_pulse
    start_wine
    # Page 2 (from tick 1850) shows its first three features, which read
    # otherwise in each language, from tick 3350 to 3750. Before its first
    # tick the intro with sound pre-mixes two seconds of the song, after the
    # window has appeared.
    window_shot "$win/variants/invitation-$code-windowed.exe" 3450 "$length" 150
    others=()
    for other in 0 1 2; do
        capture_shot "$work/capture-$other" --all-pages --language $other
        [ $other -ne $language ] && others+=("$work/capture-$other")
    done
    compare_shot "$work/capture-$language" "${others[@]}"
    ;;
sound)
    for tool in pulseaudio parec; do
        command -v $tool >/dev/null || skip "no $tool (scripts/setup.sh installs it)"
    done
    start_xvfb
    start_pulse
    nice -n -15 wineserver -p 30
    start_wine
    "$linux/xmrender" --embedded "$work/reference.wav" --seconds 40 >/dev/null ||
        fail "xmrender failed"
    for attempt in 1 2 3; do
        parec -d nul.monitor --format=s16le --rate=44100 --channels=2 >"$work/played.raw" &
        rec=$!
        # On a busy machine Wine's feed of the sink falls behind now and then
        # and the sink plays silence; above the other processes and with 300 ms
        # queued in the sink it keeps up.
        PULSE_LATENCY_MSEC=300 timeout 120 nice -n -15 wine "$win/variants/invtro-windowed.exe"
        status=$?
        sleep 0.5
        kill $rec
        wait $rec 2>/dev/null
        [ -n "${KEEP_RECORDING:-}" ] && cp "$work/played.raw" "$KEEP_RECORDING.$attempt"
        [ "$status" -eq 0 ] || fail "exit status $status, expected 0"
        $python "$here/compare_sound.py" "$work/played.raw" "$work/reference.wav"
        compared=$?
        [ "$compared" -eq 0 ] && break
        [ "$compared" -eq 2 ] || fail "what was played is not the song"
        echo "attempt $attempt: the sink ran dry (a busy host); again"
    done
    [ "$compared" -eq 0 ] || fail "the sink ran dry in every attempt"
    ;;
xmrender)
    start_wine
    songs=()
    if [ -n "$corpus" ] && [ -d "$corpus" ]; then
        songs=("$corpus"/*.xm)
    else
        echo "no XM corpus (INVTRO_XM_CORPUS): the embedded song only"
    fi
    render() {  # render LABEL WINE_ARGS... -- LINUX_ARGS...
        local label=$1
        shift
        local wargs=() largs=()
        while [ "$1" != -- ]; do wargs+=("$1"); shift; done
        shift
        largs=("$@")
        run_exe 600 "$win/xmrender.exe" "${wargs[@]}" >/dev/null 2>&1
        [ "$status" -eq 0 ] || fail "$label: xmrender.exe status $status"
        "$linux/xmrender" "${largs[@]}" >/dev/null 2>&1 || fail "$label: xmrender failed"
        cmp "$work/windows.wav" "$work/linux.wav" || fail "$label: the renders differ"
        echo "$label: equal ($(stat -c %s "$work/linux.wav") bytes)"
    }
    render "embedded song" --embedded "$work/windows.wav" --seconds 60 \
        -- --embedded "$work/linux.wav" --seconds 60
    for song in "${songs[@]}"; do
        render "$(basename "$song")" "$song" "$work/windows.wav" -- "$song" "$work/linux.wav"
    done
    ;;
refuse)
    start_wine
    # The loader takes a cut module (the missing bytes are zeros), but not
    # one without its signature.
    { printf 'Extended Mode: '; head -c 300 "$here/../../data/song.xm" | tail -c +16; } \
        >"$work/broken.xm"
    timeout 60 wine "$win/xmrender.exe" "$work/broken.xm" "$work/out.wav" >/dev/null \
        2>"$work/message"
    status=$?
    echo "status $status: $(tr -d '\r' <"$work/message")"
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1"
    grep -q "cannot load" "$work/message" || fail "no message"
    [ ! -e "$work/out.wav" ] || fail "an output was left behind"
    timeout 60 wine "$win/xmrender.exe" "$work/missing.xm" "$work/out.wav" >/dev/null 2>&1
    [ $? -eq 1 ] || fail "a missing file is not refused with 1"
    ;;
outputs)
    start_wine
    cd "$work" || fail "no work folder"
    cp "$here/../../data/song.xm" same.xm
    ln same.xm hard.xm
    for out in same.xm '.\SAME.XM' hard.xm; do
        timeout 60 wine "$win/xmrender.exe" same.xm "$out" --seconds 1 >/dev/null 2>message
        status=$?
        echo "$out: status $status: $(tr -d '\r' <message)"
        [ "$status" -eq 2 ] || fail "OUT $out: exit status $status, expected 2"
        cmp -s same.xm "$here/../../data/song.xm" || fail "OUT $out: the module changed"
    done
    timeout 60 wine "$win/xmrender.exe" same.xm NUL --seconds 1 >/dev/null 2>message
    status=$?
    [ "$status" -eq 0 ] || fail "NUL: exit status $status: $(tr -d '\r' <message)"
    echo "NUL: status 0"
    leftovers() { find "$1" -name '*.part-*' | grep -q . && fail "a temporary file was left in $1"; }
    # Ctrl+C (an interrupt to the process, which the runtime hands on as one)
    # in the middle of a render of about 600 MB.
    echo old >kept.wav
    wine "$win/xmrender.exe" same.xm kept.wav --seconds 3600 >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 600); do
        compgen -G 'kept.wav.part-*' >/dev/null && [ "$(stat -c %s kept.wav.part-* | head -1)" -gt 1000000 ] && break
        sleep 0.1
    done
    compgen -G 'kept.wav.part-*' >/dev/null || fail "no render under way to interrupt"
    kill -INT $pid
    wait $pid
    status=$?
    sleep 0.5
    echo "interrupted: status $status"
    [ "$status" -eq 130 ] || fail "interrupted: exit status $status, expected 130"
    [ "$(cat kept.wav)" = old ] || fail "interrupted: the existing OUT changed"
    leftovers "$work"
    mkdir full
    if mount -t tmpfs -o size=1m tmpfs full 2>/dev/null; then
        echo old >full/kept.wav
        timeout 120 wine "$win/xmrender.exe" same.xm full/kept.wav --seconds 20 >/dev/null \
            2>message
        status=$?
        echo "full disk: status $status: $(tr -d '\r' <message)"
        [ "$(cat full/kept.wav)" = old ] || { umount full; fail "full disk: OUT changed"; }
        find full -name '*.part-*' | grep -q . && { umount full; fail "full disk: a temporary file was left"; }
        umount full
        [ "$status" -eq 1 ] || fail "full disk: exit status $status, expected 1"
    else
        echo "full disk: skipped, no tmpfs can be mounted here (not root?)"
    fi
    ;;
pitch)
    start_wine
    timeout 120 wine "$win/variants/pitch-table.exe" | tr -d '\r' >"$work/windows.txt" ||
        fail "pitch-table.exe failed"
    "$linux/tests/win32/pitch-table" >"$work/linux.txt" || fail "pitch-table failed"
    diff "$work/linux.txt" "$work/windows.txt" | head -5
    cmp -s "$work/linux.txt" "$work/windows.txt" || fail "the tables differ"
    echo "$(wc -l <"$work/linux.txt") entries equal"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo PASS
