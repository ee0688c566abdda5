#!/usr/bin/env bash
# The page in a second engine: Debian's Firefox ESR on an X display of its
# own (headless Firefox gets no WebGL here), driven over WebDriver BiDi by
# puppeteer-core. The dead ends first, with no sound server (the audio
# context then stays suspended: the run goes on silent and says so); then,
# with a PulseAudio null sink to play into, page 1's pictures against
# invtro-capture and the sound handed to Web Audio for a whole run of the
# intro, with keys and a pause, against xmrender.
# Usage: firefox_test.sh NODE SITE_DIR INVTRO_CAPTURE XMRENDER
set -uo pipefail
node=$1 site=$2 capture=$3 xmrender=$4
here=$(dirname "$0")
skip() { echo "SKIP: $*"; exit 77; }
[ -x /usr/bin/firefox-esr ] || skip "no Firefox ESR (scripts/setup.sh installs firefox-esr)"
for tool in Xvfb pulseaudio; do
    command -v $tool >/dev/null || skip "no $tool (scripts/setup.sh installs it)"
done
(cd "$here/../support" && "$node" -e "require.resolve('puppeteer-core')" 2>/dev/null) ||
    skip "no puppeteer-core in tests/support/node_modules (scripts/setup.sh installs it)"
work=$(mktemp -d)
xvfb=""
pulse=""
cleanup() {
    [ -n "$pulse" ] && PULSE_SERVER=$pulse pactl exit 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 3>"$work/display" &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
export HOME=$work/home INVTRO_WEB_ENGINE=firefox
mkdir -p "$HOME"
failed=0
# No sound server: an empty runtime folder and a socket that is not there.
mkdir -m 700 "$work/silent"
XDG_RUNTIME_DIR=$work/silent PULSE_SERVER=unix:$work/silent/none INVTRO_WEB_NO_SOUND_OUTPUT=1 \
    "$node" "$here/page_test.js" deadends "$site" "$work/deadends" || failed=1

export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit -n \
    --load="module-null-sink sink_name=nul rate=44100 format=s16le channels=2" \
    --load="module-native-protocol-unix" 2>/dev/null || { echo "FAIL: pulseaudio did not start"; exit 1; }
pulse=unix:$XDG_RUNTIME_DIR/pulse/native
export PULSE_SERVER=$pulse
bash "$here/picture_test.sh" "$node" "$site" "$capture" 0,400,1000,1999 || failed=1
"$xmrender" --embedded "$work/embedded.wav" --seconds 40 >/dev/null || { echo "FAIL: xmrender"; exit 1; }
INVTRO_WEB_CHOICE=pages=1 "$node" "$here/page_test.js" sound "$site" "$work/sound" "$work/embedded.wav" ||
    failed=1
exit $failed
