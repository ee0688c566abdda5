#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (in build-fuzz), seeds their corpora and runs
# each for SECONDS (default 60), side by side. Fails on any crash, leak,
# input that runs longer than PER_INPUT seconds (default 10), or sanitizer
# report; the input that failed is kept under build-fuzz/fuzz/findings/NAME/.
#
# usage: scripts/fuzz.sh [SECONDS [NAME...]]     NAME: xm pcx scene glyph_set
#
# The corpus each run grows stays in build-fuzz/fuzz/corpus/NAME, so later
# runs go on from it. Real songs join the XM seeds from INVTRO_XM_CORPUS
# (default ../shared/corpus/xm beside the repository, when present).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runtime=$(clang++ -print-runtime-dir 2>/dev/null || true)
if [ -z "$runtime" ] || ! ls "$runtime"/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
    echo "fuzz: no clang++ with its libFuzzer runtime (scripts/setup.sh installs them); skipped" >&2
    exit 0
fi

seconds=${1:-60}
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then names=(xm pcx scene glyph_set); fi
build=${FUZZ_BUILD:-build-fuzz}
per_input=${PER_INPUT:-10}
jobs=${JOBS:-$(nproc)}

# CMakePresets.json's fuzz build, in FUZZ_BUILD when that is set.
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz-seeds "${names[@]/#/fuzz-}"

out="$build/fuzz"
seeds="$out/seeds"
rm -rf "$seeds"
"$out/fuzz-seeds" "$seeds"
mkdir -p "$seeds"/{xm,pcx,scene,glyph_set}
cp data/song.xm "$seeds/xm/"
corpus=${INVTRO_XM_CORPUS-$root/../shared/corpus/xm}
if [ -d "$corpus" ]; then
    cp "$corpus"/*.xm "$seeds/xm/"
else
    echo "fuzz: no XM corpus at '$corpus' (INVTRO_XM_CORPUS); seeding from data/ and built modules" >&2
fi
cp data/images/*.pcx "$seeds/pcx/"
cp data/scene.bin "$seeds/scene/"
cp data/glyphs.bin "$seeds/glyph_set/"

pids=()
for name in "${names[@]}"; do
    echo "fuzz-$name: running for $seconds s beside the others, into $out/$name.log"
    mkdir -p "$out/corpus/$name" "$out/findings/$name"
    "$out/fuzz-$name" -max_total_time="$seconds" -timeout="$per_input" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$out/findings/$name/" \
        "$out/corpus/$name" "$seeds/$name" >"$out/$name.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    if wait "${pids[$i]}"; then
        echo "fuzz-$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$out/$name.log" | tail -1)," \
            "no finding"
    else
        failed=1
        echo "fuzz-$name: FAILED; the last of $out/$name.log:"
        tail -n 40 "$out/$name.log"
        echo "the input is under $out/findings/$name/; once mended, commit it as" \
            "tests/fuzz/$name/<what it found> so that CTest runs it from then on"
    fi
done
exit $failed
