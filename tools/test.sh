#!/usr/bin/env bash
# Builds and runs every test: a plain build, one under AddressSanitizer and
# UndefinedBehaviorSanitizer, the streaming thread under ThreadSanitizer, and
# the fuzz targets for a minute each.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

run() {
    local dir=$1; shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" ${CTEST_ARGS:-})
}

run build
run build-asan -DINVTRO_SANITIZE=address,undefined -DINVTRO_BENCHMARKS=OFF
if [ -z "${INVTRO_SKIP_TSAN:-}" ]; then
    CTEST_ARGS="-L audio" run build-tsan -DINVTRO_SANITIZE=thread -DINVTRO_BENCHMARKS=OFF
fi
# Each fuzz target for a minute (tools/fuzz.sh); any finding fails the run.
if [ -z "${INVTRO_SKIP_FUZZ:-}" ]; then
    bash tools/fuzz.sh "${INVTRO_FUZZ_SECONDS:-60}"
fi
