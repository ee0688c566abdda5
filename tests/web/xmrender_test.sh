#!/usr/bin/env bash
# The node build of xmrender renders the embedded song and every song of
# the corpus byte for byte as the native one, and ends with its status on
# a file it cannot read and on bad arguments.
# Usage: xmrender_test.sh NODE XMRENDER_JS NATIVE_XMRENDER [CORPUS_DIR]
set -uo pipefail
node=$1 web=$2 native=$3 corpus=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

same() {  # name, then the arguments before OUT.wav
    local name=$1; shift
    "$native" "$@" "$work/native.wav" >/dev/null 2>&1
    local native_status=$?
    "$node" "$web" "$@" "$work/web.wav" >/dev/null 2>&1
    local web_status=$?
    if [ "$native_status" -ne 0 ] || [ "$web_status" -ne 0 ]; then
        echo "FAIL $name: exit status native $native_status, node $web_status"
        failed=1
    elif ! cmp -s "$work/native.wav" "$work/web.wav"; then
        echo "FAIL $name: the renders differ ($(cmp "$work/native.wav" "$work/web.wav" | head -1))"
        failed=1
    else
        echo "same $name ($(stat -c %s "$work/web.wav") bytes)"
    fi
    rm -f "$work/native.wav" "$work/web.wav"
}

status_of() {  # the node build's exit status for the arguments
    "$node" "$web" "$@" >/dev/null 2>&1
    echo $?
}

same "embedded song" --embedded
same "embedded song at 48000 Hz for 5 s" --embedded --seconds 5 --rate 48000
if [ -n "$corpus" ] && [ -d "$corpus" ]; then
    for song in "$corpus"/*.xm; do
        same "$(basename "$song")" "$song"
    done
else
    echo "no corpus at '$corpus' (INVTRO_XM_CORPUS): only the embedded song"
fi

# A redirected standard error gets no progress bar, and a new file the
# permissions the process's mask leaves, as the native build gives it.
(umask 027 && "$node" "$web" --embedded "$work/mode.wav" --seconds 10 >/dev/null 2>"$work/err")
if grep -q $'\r' "$work/err"; then
    echo "FAIL a progress bar went into a redirected standard error"
    failed=1
fi
mode=$(stat -c %a "$work/mode.wav")
if [ "$mode" != 640 ]; then
    echo "FAIL a new file under umask 027 has mode $mode, wanted 640"
    failed=1
fi

for check in "1 $work/missing.xm $work/out.wav" "2 --no-such-option"; do
    set -- $check
    want=$1; shift
    got=$(status_of "$@")
    if [ "$got" != "$want" ]; then
        echo "FAIL exit status for '$*': $got, wanted $want"
        failed=1
    fi
done
exit $failed
