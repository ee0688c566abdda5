#!/usr/bin/env bash
# Builds the browser target with Debian's emscripten, offline: the page in
# build-web/site/ (index.html, invtro.HASH.js, invtro.HASH.wasm, favicon.ico,
# preview.png, and a .br copy of each but the picture) and
# xmrender for node in build-web/xmrender.js. BUILD_DIR sets the folder,
# JOBS the parallel jobs; further arguments go to CMake (settings:
# -DINVTRO_LANGUAGE=2 and so on).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${BUILD_DIR:-build-web}
jobs=${JOBS:-$(nproc)}
if ! command -v emcmake >/dev/null; then
    echo "build_web.sh: emscripten is missing; run scripts/setup.sh (it installs Debian's emscripten)" >&2
    exit 1
fi
# emscripten's optimising link runs node tools that live in Debian's node path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j"$jobs" --target invtro xmrender
# What one visit fetches: the page, its program (JS and wasm), the icon.
visit=("$dir"/site/index.html "$dir"/site/invtro.*.js "$dir"/site/invtro.*.wasm "$dir"/site/favicon.ico)
site_bytes=$(cat "${visit[@]}" | wc -c)
gzip_bytes=0
for f in "${visit[@]}"; do gzip_bytes=$((gzip_bytes + $(gzip -9c "$f" | wc -c))); done
echo "build_web.sh: a visit to $dir/site fetches $site_bytes bytes, $gzip_bytes gzipped; node xmrender in $dir/xmrender.js"
