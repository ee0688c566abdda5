#!/usr/bin/env bash
# The site as a static host serves it: the four files, at most 160 KB
# gzipped in all, and no address of any other host in the page.
# Usage: site_test.sh SITE_DIR
set -uo pipefail
site=$1
failed=0
total=0
for name in index.html invtro.js invtro.wasm favicon.ico; do
    if [ ! -f "$site/$name" ]; then
        echo "FAIL: no $name in $site"
        failed=1
        continue
    fi
    bytes=$(gzip -9c "$site/$name" | wc -c)
    total=$((total + bytes))
    echo "$name: $(stat -c %s "$site/$name") bytes, $bytes gzipped"
done
echo "site: $total bytes gzipped (at most 163840)"
[ "$total" -le 163840 ] || { echo "FAIL: the site is over 160 KB gzipped"; failed=1; }
if grep -Eo '(src|href)="[a-z]+:[^"]*"' "$site/index.html"; then
    echo "FAIL: index.html names another host"
    failed=1
fi
exit $failed
