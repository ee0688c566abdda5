#!/usr/bin/env bash
# Every intro executable carries its resources: the icon at 32 and 16
# pixels, the manifest (as the invoker, Windows 7 to 11, DPI aware) and a
# version resource naming the makers, the event and its own file name.
#   resources.sh MANIFEST EXE...   (MANIFEST: the configured manifest file)
# Exit status 77 means skipped (the mingw resource tool is missing).
set -uo pipefail
fail() { echo "FAIL: $*"; exit 1; }
command -v i686-w64-mingw32-windres >/dev/null ||
    { echo "SKIP: no i686-w64-mingw32-windres (scripts/setup.sh installs it)"; exit 77; }
# Windows refuses to start a program whose manifest is not well-formed XML.
manifest=$1
shift
/usr/bin/python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$manifest" ||
    fail "the manifest is not well-formed"
for exe in "$@"; do
    name=$(basename "$exe")
    dump=$(i686-w64-mingw32-windres -i "$exe" -J coff -O rc 2>&1) || fail "$name: $dump"
    has() { grep -qF -- "$1" <<<"$dump" || fail "$name: no $2"; }
    has 'Has 2 elements.' "icon of two images"
    has '"\040\040\020\000", 1, 4' "32x32 icon"
    has '"\020\020\020\000", 1, 4' "16x16 icon"
    has 'VALUE "CompanyName", "korvane"' "makers in the version"
    has 'VALUE "ProductName", "tolvex party 01 invitation"' "event in the version"
    has "VALUE \"OriginalFilename\", \"$name\"" "file name in the version"
    has 'VALUE "FileVersion", "' "file version"
    has 'VALUE "LegalCopyright", "(c) ' "copyright"
    has '1 24 /* RT_MANIFEST */' "manifest"
    has 'level=""asInvoker""' "asInvoker in the manifest"
    for os in 35138b9a-5d96-4fbd-8e2d-a2440225f93a 4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 \
        1f676c76-80e1-4239-95bb-83d0f6d0da78 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
        has "supportedOS Id=\"\"{$os}\"\"" "supported OS $os"
    done
    has '>true/pm</dpiAware>' "DPI awareness"
    has '>PerMonitorV2, PerMonitor</dpiAwareness>' "per-monitor DPI awareness"
    echo "$name: icon, manifest and version"
done
echo PASS
