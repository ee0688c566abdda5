#!/usr/bin/env bash
# Builds and runs every test: a plain build, one under AddressSanitizer and
# UndefinedBehaviorSanitizer, the streaming thread under ThreadSanitizer, and
# the fuzz targets for a minute each.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

# The builds are CMakePresets.json's: default (with the Windows and web
# builds beside it), asan, tsan, and fuzz (scripts/fuzz.sh).
run() {
    local preset=$1; shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$jobs"
    ctest --preset "$preset" -j"$jobs" "$@"
}

# shellcheck disable=SC2086  # CTEST_ARGS is words for ctest
run default ${CTEST_ARGS:-}
# shellcheck disable=SC2086
run asan ${CTEST_ARGS:-}
# The thread sanitizer's build runs the audio tests (its test preset's label).
if [ -z "${INVTRO_SKIP_TSAN:-}" ]; then
    run tsan
fi
# Each fuzz target for a minute (scripts/fuzz.sh); any finding fails the run.
if [ -z "${INVTRO_SKIP_FUZZ:-}" ]; then
    bash scripts/fuzz.sh "${INVTRO_FUZZ_SECONDS:-60}"
fi
