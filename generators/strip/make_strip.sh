#!/usr/bin/env bash
# Writes docs/strip.png, the strip of frames at the top of the README: five
# ticks of the intro captured offscreen, scaled to 192x144 and set side by side.
#   generators/strip/make_strip.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
ticks=0,240,280,560,1300
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/invtro-capture" --ticks "$ticks" --out "$work" --language 0 --antialias 0
mkdir -p docs
ffmpeg -v error -y -pattern_type glob -i "$work/tick-*.png" \
    -vf "scale=192:144:flags=area,tile=5x1:padding=4:color=0x505050" -frames:v 1 docs/strip.png
echo "wrote docs/strip.png"
