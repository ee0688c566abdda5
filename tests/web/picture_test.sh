#!/usr/bin/env bash
# The page's pictures at chosen ticks against invtro-capture's, for page 1
# in English or, given a language number, for the whole invitation in that
# language (chosen on the page by its link, ?lang=..&pages=all).
# Usage: picture_test.sh NODE SITE_DIR INVTRO_CAPTURE TICKS [LANGUAGE]
set -uo pipefail
node=$1 site=$2 capture=$3 ticks=$4 language=${5:-}
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
choice=pages=1
options=()
if [ -n "$language" ]; then
    codes=(en es ca)
    choice="pages=all&lang=${codes[$language]}"
    options=(--all-pages --language "$language")
fi
INVTRO_WEB_TICKS=$ticks INVTRO_WEB_CHOICE=$choice "$node" "$here/page_test.js" picture "$site" "$work/web"
status=$?
[ $status -eq 0 ] || exit $status
"$capture" "${options[@]}" --ticks "$ticks" --out "$work/capture" >/dev/null || exit 1
/usr/bin/python3 "$here/compare_pictures.py" --web "$work/web" --capture "$work/capture" --ticks "$ticks"
