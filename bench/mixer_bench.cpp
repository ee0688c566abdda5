// The mixer over one block of the ring: 32 voices on looping samples at
// different pitches, at steady volumes and with ramps running.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/mix_span.h"
#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/voice.h"

namespace {

// Sets up the global voices, which keep pointers to this object's samples. It must therefore stay
// alive and in place, uncopied, for as long as the voices are mixed.
struct Voices {
    std::vector<int16_t> frames;
    Sample forward = {};
    Sample pingPong = {};
    std::vector<float> mix;

    // Eight zero frames stand on either side of the 20000 of the wave, and the samples' data
    // starts after the first eight. The mix holds two floats per frame.
    Voices() : frames(8 + 20000 + 8), mix(2 * 884) {
        audioConfigure(44100);
        for (int i = 0; i < 20000; ++i) {
            frames[8 + i] = static_cast<int16_t>(20000 * std::sin(i * 0.05));
        }
        forward = {frames.data() + 8, 20000, 1000, 19000, 64, 0, 128, loopForward, 0};
        pingPong = {frames.data() + 8, 20000, 5000, 10000, 64, 0, 128, loopPingPong, 0};
        for (int v = 0; v < mixedVoiceCount; ++v) {
            Voice& voice = voices[v];
            voice.sample = v % 2 ? &forward : &pingPong;
            voice.direction = voiceForward;
            voice.position = uint64_t{1000 + 97 * static_cast<uint64_t>(v)} << 32;
            // The pitches are spread from 0.3 frames per output frame upward by 0.07 a voice, so
            // voice 10 plays at about 1.0 and voice 31 at 2.47.
            voice.step = static_cast<uint64_t>((0.3 + 0.07 * v) * 4294967296.0);
            // Target, current and ramp target start equal, so no volume change is pending and
            // BM_mixVoices measures steady volumes.
            voice.targetLeft = voice.currentLeft = voice.rampTargetLeft =
                static_cast<uint8_t>(v * 3);
            voice.targetRight = voice.currentRight = voice.rampTargetRight =
                static_cast<uint8_t>(127 - v * 3);
        }
    }
};

void BM_mixVoices(benchmark::State& state) {
    Voices setup;
    for (auto _ : state) {
        mixVoices(setup.mix.data(), 884);
        benchmark::DoNotOptimize(setup.mix.data());
    }
    state.SetItemsProcessed(state.iterations() * 884);
}
BENCHMARK(BM_mixVoices);

void BM_mixVoicesRamping(benchmark::State& state) {
    Voices setup;
    int flip = 0;
    for (auto _ : state) {
        for (int v = 0; v < mixedVoiceCount; ++v) {
            // Each pass moves every left target by one, wrapping from 127 to 0, so each block has
            // a new volume to ramp to. The right side stays steady.
            voices[v].targetLeft = static_cast<uint8_t>((flip + v) % 128);
        }
        ++flip;
        mixVoices(setup.mix.data(), 884);
        benchmark::DoNotOptimize(setup.mix.data());
    }
    state.SetItemsProcessed(state.iterations() * 884);
}
BENCHMARK(BM_mixVoicesRamping);

// One voice's span of a tick through each of the loops the processor runs
// (0 the widest), steady or ramping.
void BM_spanLoop(benchmark::State& state) {
    int32_t variant = static_cast<int32_t>(state.range(0));
    // Checked before the variant is fetched, since the registered cases name three variants
    // whatever the processor offers.
    if (variant >= spanLoopVariantCount()) {
        state.SkipWithError("the processor does not run this variant");
        return;
    }
    Voices setup;
    const SpanLoops& loops = spanLoopVariant(variant);
    bool ramped = state.range(1) != 0;
    SpanGains gains = {0.25, 0.125, ramped ? 1.0 / 65536 : 0.0, ramped ? -1.0 / 65536 : 0.0};
    // At 1.37 frames a step from frame 1000, the 882 output frames end near frame 2207, well
    // inside the 20000, so the span meets no end of the data.
    uint64_t stride = static_cast<uint64_t>(1.37 * 4294967296.0) & ~uint64_t{1};
    for (auto _ : state) {
        (ramped ? loops.ramp : loops.steady)(setup.mix.data(), 882, setup.forward.data,
                                             uint64_t{1000} << 32, stride, gains);
        benchmark::DoNotOptimize(setup.mix.data());
    }
    state.SetItemsProcessed(state.iterations() * 882);
    state.SetLabel(std::string(loops.name) + (ramped ? " ramp" : " steady"));
}
BENCHMARK(BM_spanLoop)->ArgsProduct({{0, 1, 2}, {0, 1}});

void BM_pcm16FromMix(benchmark::State& state) {
    Voices setup;
    // Mixed once outside the timed loop, so that the conversion works on real mixed values and its
    // time excludes the mixing.
    mixVoices(setup.mix.data(), 884);
    std::vector<int16_t> pcm(2 * 884);
    for (auto _ : state) {
        pcm16FromMix(pcm.data(), setup.mix.data(), 884);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetItemsProcessed(state.iterations() * 884);
}
BENCHMARK(BM_pcm16FromMix);

}  // namespace
