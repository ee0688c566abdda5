#!/usr/bin/env bash
# Installs what the intro, its tools and its tests need on a fresh Debian
# machine (run as root, or with sudo available).
set -euo pipefail
packages=(
    cmake g++ make pkg-config git ca-certificates
    clang libclang-rt-14-dev clang-format
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libsdl2-dev libgl1-mesa-dev libglu1-mesa-dev libosmesa6-dev libgl1-mesa-dri
    libpng-dev xvfb xauth xdotool imagemagick
    python3 python3-pil python3-numpy python3-fonttools fonts-leckerli-one
    xmp openmpt123 sox ffmpeg libswscale-dev
    # the Windows build and its tests under Wine (32-bit, with i386 GL and sound)
    g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386
    libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386 libglu1-mesa:i386 libpulse0:i386
    pulseaudio pulseaudio-utils
    # the browser build (python3-brotli for the site's brotli copies) and
    # its tests (headless Chromium; Firefox ESR as the second engine)
    emscripten python3-brotli chromium firefox-esr
)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$sudo dpkg --add-architecture i386
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${packages[@]}"
# playwright-core drives Debian's Chromium in the web tests and
# puppeteer-core its Firefox ESR (they download no browser of their own);
# npm comes with node, or from Debian.
if ! command -v npm >/dev/null; then
    $sudo apt-get install -y --no-install-recommends nodejs npm
fi
(cd "$(dirname "$0")/../tests/support" && npm ci --no-audit --no-fund)
