#!/usr/bin/env bash
# The site as a static host serves it: what one visit fetches (the page,
# its JS and wasm, the icon) is at most 130 KB gzipped; the program's two
# files are named by the hash of both, and the page names exactly those;
# a brotli copy sits beside each; no address of any other host in the page.
# Usage: site_test.sh SITE_DIR
set -uo pipefail
site=$1
failed=0
total=0
js=$(cd "$site" && ls invtro.*.js 2>/dev/null)
wasm=$(cd "$site" && ls invtro.*.wasm 2>/dev/null)
if [ "$(echo "$js" | wc -w)" -ne 1 ] || [ "$(echo "$wasm" | wc -w)" -ne 1 ]; then
    echo "FAIL: wanted one invtro.HASH.js and one invtro.HASH.wasm in $site, found '$js' '$wasm'"
    exit 1
fi
hash=$( (cat "$site/$js"; printf '\0'; cat "$site/$wasm") | sha256sum | cut -c1-12)
if [ "$js" != "invtro.$hash.js" ] || [ "$wasm" != "invtro.$hash.wasm" ]; then
    echo "FAIL: $js and $wasm are not named by their hash ($hash)"
    failed=1
fi
for name in "$js" "$wasm"; do
    grep -q "'$name'" "$site/index.html" || { echo "FAIL: index.html does not name $name"; failed=1; }
done
for name in index.html "$js" "$wasm" favicon.ico; do
    if [ ! -f "$site/$name" ]; then
        echo "FAIL: no $name in $site"
        failed=1
        continue
    fi
    bytes=$(gzip -9c "$site/$name" | wc -c)
    total=$((total + bytes))
    brotli=""
    [ -f "$site/$name.br" ] && brotli=", $(stat -c %s "$site/$name.br") as brotli"
    echo "$name: $(stat -c %s "$site/$name") bytes, $bytes gzipped$brotli"
    if /usr/bin/python3 -c 'import brotli' 2>/dev/null && [ ! -f "$site/$name.br" ]; then
        echo "FAIL: no brotli copy of $name"
        failed=1
    fi
done
echo "a visit: $total bytes gzipped (at most 133120)"
[ "$total" -le 133120 ] || { echo "FAIL: a visit fetches over 130 KB gzipped"; failed=1; }
if grep -Eo '(src|href|content)="[a-z]+:[^"]*"' "$site/index.html"; then
    echo "FAIL: index.html names another host"
    failed=1
fi
exit $failed
