#!/usr/bin/env bash
# Builds the browser target with Debian's emscripten, offline: the page in
# build-web/site/ (index.html, invtro.js, invtro.wasm, favicon.ico) and
# xmrender for node in build-web/xmrender.js. BUILD_DIR sets the folder,
# JOBS the parallel jobs; further arguments go to CMake (settings:
# -DINVTRO_LANGUAGE=2 and so on).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-web}
jobs=${JOBS:-$(nproc)}
if ! command -v emcmake >/dev/null; then
    echo "build_web.sh: emscripten is missing; run tools/setup.sh (it installs Debian's emscripten)" >&2
    exit 1
fi
# emscripten's optimising link runs node tools that live in Debian's node path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j"$jobs" --target invtro xmrender
site_bytes=$(cat "$dir"/site/* | wc -c)
gzip_bytes=0
for f in "$dir"/site/*; do gzip_bytes=$((gzip_bytes + $(gzip -9c "$f" | wc -c))); done
echo "build_web.sh: $dir/site is $site_bytes bytes, $gzip_bytes gzipped; node xmrender in $dir/xmrender.js"
