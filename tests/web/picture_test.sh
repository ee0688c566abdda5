#!/usr/bin/env bash
# The page's pictures at chosen ticks against invtro-capture's.
# Usage: picture_test.sh NODE SITE_DIR INVTRO_CAPTURE TICKS
set -uo pipefail
node=$1 site=$2 capture=$3 ticks=$4
here=$(dirname "$0")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
INVTRO_WEB_TICKS=$ticks "$node" "$here/page_test.js" picture "$site" "$work/web"
status=$?
[ $status -eq 0 ] || exit $status
"$capture" --ticks "$ticks" --out "$work/capture" >/dev/null || exit 1
/usr/bin/python3 "$here/compare_pictures.py" --web "$work/web" --capture "$work/capture" --ticks "$ticks"
