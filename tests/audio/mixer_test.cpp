#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/mixer.h"
#include "audio/output.h"
#include "audio/voice.h"
#include "tests/replay/player.h"

namespace {

using fixture::note;
using fixture::noteCell;

constexpr uint64_t one = uint64_t{1} << 32;

// A sample with the layout the loader gives it: a zero frame ahead, the
// frames, the guard frame and spare frames after.
struct TestSample {
    std::vector<int16_t> storage;
    Sample sample = {};
    TestSample(std::vector<int16_t> frames, uint8_t mode, uint32_t loopStart, uint32_t loopLength) {
        storage.assign(8 + frames.size() + 8, 0);
        std::copy(frames.begin(), frames.end(), storage.begin() + 8);
        sample.data = storage.data() + 8;
        sample.length = static_cast<uint32_t>(frames.size());
        sample.loopMode = mode;
        sample.loopStart = mode == loopNone ? 0 : loopStart;
        sample.loopLength = mode == loopNone ? sample.length : loopLength;
        uint32_t end = sample.loopStart + sample.loopLength;
        if (mode == loopForward) {
            sample.data[end] = sample.data[sample.loopStart];
        } else if (mode == loopPingPong) {
            sample.data[end] = sample.data[end - 1];
        }
    }
};

std::vector<int16_t> ramp(int count, int16_t scale = 100) {
    std::vector<int16_t> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(static_cast<int16_t>((i + 1) * scale));
    }
    return frames;
}

// Voice 0 alone, settled at volume 127 on the left and 0 on the right.
Voice& soloVoice(const Sample& sample, uint64_t position = 0, uint64_t step = one) {
    audioConfigure(44100);
    Voice& voice = voices[0];
    voice.sample = &sample;
    voice.position = position;
    voice.step = step;
    voice.direction = voiceForward;
    voice.targetLeft = voice.currentLeft = voice.rampTargetLeft = 127;
    voice.targetRight = voice.currentRight = voice.rampTargetRight = 0;
    return voice;
}

const float left127 = static_cast<float>(127 * static_cast<double>(gainScale));

std::vector<float> leftOf(const std::vector<float>& mix) {
    std::vector<float> out;
    for (size_t i = 0; i < mix.size(); i += 2) {
        out.push_back(mix[i]);
    }
    return out;
}

std::vector<float> scaled(const std::vector<double>& values) {
    std::vector<float> out;
    for (double v : values) {
        out.push_back(static_cast<float>(v * left127));
    }
    return out;
}

TEST(Mixer, SampleWithoutLoopPlaysToItsEndAndStops) {
    TestSample s(ramp(10), loopNone, 0, 0);
    Voice& voice = soloVoice(s.sample);
    std::vector<float> mix(2 * 16, 0.0f);
    mixVoices(mix.data(), 16);
    EXPECT_EQ(leftOf(mix),
              scaled({100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(voice.sample, nullptr);
    EXPECT_EQ(voice.position, 0u);
    EXPECT_EQ(mix[1], 0.0f);
}

TEST(Mixer, InterpolationUses31FractionBits) {
    TestSample s(ramp(10), loopNone, 0, 0);
    Voice& half = soloVoice(s.sample, 0x80000000u);
    std::vector<float> mix(2, 0.0f);
    mixVoices(mix.data(), 1);
    EXPECT_EQ(mix[0], scaled({150})[0]);
    EXPECT_EQ(half.position, one + 0x80000000u);

    Voice& lowBit = soloVoice(s.sample, 1);
    mix.assign(2, 0.0f);
    mixVoices(mix.data(), 1);
    EXPECT_EQ(mix[0], scaled({100})[0]);
    EXPECT_EQ(lowBit.position, one) << "the lowest fraction bit is dropped before the advance";
}

TEST(Mixer, BoundaryCountWithAFractionalStep) {
    TestSample s(ramp(10), loopNone, 0, 0);
    Voice& voice = soloVoice(s.sample, 0, one + one / 2);
    std::vector<float> mix(2 * 10, 0.0f);
    mixVoices(mix.data(), 10);
    // Positions 0, 1.5, 3, ... 9: seven frames, the last between frame 9 and the zero after it.
    std::vector<float> got = leftOf(mix);
    std::vector<float> want = scaled({100, 250, 400, 550, 700, 850, 1000, 0, 0, 0});
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], want[i]) << i << " " << std::hexfloat << got[i] << " " << want[i];
    }
    EXPECT_EQ(voice.sample, nullptr);
}

TEST(Mixer, ForwardLoopWrapsBackToItsStart) {
    TestSample s(ramp(8), loopForward, 2, 4);
    Voice& voice = soloVoice(s.sample, 2 * one);
    std::vector<float> mix(2 * 9, 0.0f);
    mixVoices(mix.data(), 9);
    EXPECT_EQ(leftOf(mix), scaled({300, 400, 500, 600, 300, 400, 500, 600, 300}));
    EXPECT_EQ(voice.position, 3 * one);
    EXPECT_EQ(voice.sample, &s.sample);
}

TEST(Mixer, ForwardLoopFromFrameZeroWhereTheCountStopsShort) {
    // From 100 units short of frame 1 at step 1.0 the count to the end at 4
    // comes out 3 (8 bits shed from 3 x 2^32 + 2^32 - 100 and from the step),
    // and every later span ends 100 units short of frame 4 again.
    TestSample s(ramp(4), loopForward, 0, 4);
    Voice& voice = soloVoice(s.sample, one - 100);
    std::vector<float> mix(2 * 12, 0.0f);
    mixVoices(mix.data(), 12);
    std::vector<float> got = leftOf(mix);
    std::vector<float> want = scaled({200, 300, 400, 100, 200, 300, 400, 100, 200, 300, 400, 100});
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], want[i], 1e-4) << i;
    }
    EXPECT_EQ(voice.position, one - 100) << "three times round the loop, back where it began";
    EXPECT_EQ(voice.sample, &s.sample);
}

TEST(Mixer, PingPongReflectsOneUnitShortOfTheMirror) {
    TestSample s(ramp(8), loopPingPong, 2, 4);  // E = 6
    Voice& voice = soloVoice(s.sample, 2 * one);
    std::vector<float> mix(2 * 4, 0.0f);
    mixVoices(mix.data(), 4);
    EXPECT_EQ(voice.position, 6 * one - 1);
    EXPECT_EQ(voice.direction, voiceBackward);
    EXPECT_EQ(leftOf(mix), scaled({300, 400, 500, 600}));

    // Backward from just under 6: frame 5 and (almost all of) frame 6, the
    // guard copy of frame 5; four frames later it passes frame 2 and turns.
    mix.assign(2 * 4, 0.0f);
    mixVoices(mix.data(), 4);
    double t = static_cast<double>(0xFFFFFFFFu >> 1) / 2147483648.0;
    EXPECT_EQ(mix[0], static_cast<float>((600 + t * 0) * left127));
    EXPECT_EQ(voice.direction, voiceForward);
    EXPECT_EQ(voice.position, 2 * one + 1) << "2 - 2 units, mirrored at 2 and one unit short";
}

TEST(Mixer, PingPongAtLoopStartZeroReadsSilenceBeforeTheSample) {
    TestSample s(ramp(4, 1000), loopPingPong, 0, 4);
    Voice& voice = soloVoice(s.sample, 1 * one);
    voice.direction = voiceBackward;
    std::vector<float> mix(2 * 3, 0.0f);
    mixVoices(mix.data(), 3);
    // Frame 1, then the reflection at frame 0 lands one unit below it:
    // between the zero frame ahead of the sample and frame 0.
    EXPECT_EQ(voice.direction, voiceForward);
    double t = static_cast<double>(0xFFFFFFFFu >> 1) / 2147483648.0;
    EXPECT_EQ(leftOf(mix), scaled({2000, t * 1000, 1000 + t * 1000}));
}

// A step of 2^30 frames round a loop of one frame (or a ping-pong loop of
// two): every output frame passes the boundary a billion times over. The
// wrap takes each in one go; stepping back a loop length at a time, this
// second of sound took hours.
TEST(Mixer, AShortLoopAtAnyPitchWrapsAtOnce) {
    for (uint8_t mode : {loopForward, loopPingPong}) {
        TestSample s(ramp(8), mode, 3, mode == loopForward ? 1 : 2);
        Voice& voice = soloVoice(s.sample, 3 * one, (uint64_t{1} << 30) * one + 12345);
        std::vector<float> mix(2 * 44100, 0.0f);
        mixVoices(mix.data(), 44100);
        EXPECT_EQ(voice.sample, &s.sample);
        EXPECT_GE(voice.position >> 32, 2u) << int{mode};
        EXPECT_LT(voice.position >> 32, mode == loopForward ? 4u : 5u) << int{mode};
        for (float value : leftOf(mix)) {
            ASSERT_TRUE(value >= scaled({300})[0] && value <= scaled({500})[0]) << int{mode};
        }
    }
}

// At this step the count from here to frame 40 comes out 179 frames, with
// 8 bits shed from the step, where 178 reach the boundary. A stretch of 178
// frames leaves the voice just past frame 40, without its boundary: the
// next stretch must take it round the loop (or end it), not read on past
// the sample's frames.
TEST(Mixer, AStretchEndingPastTheBoundaryWrapsNext) {
    constexpr uint64_t step = 0x98dfea2;
    constexpr uint64_t from = 0x215b4559a3;
    for (uint8_t mode : {loopNone, loopForward, loopPingPong}) {
        TestSample s(ramp(40), mode, 20, 20);
        Voice& voice = soloVoice(s.sample, from, step);
        std::vector<float> mix(2 * 2000, 0.0f);
        mixVoices(mix.data(), 178);
        ASSERT_EQ(voice.position, uint64_t{0x2800006646}) << "past frame 40: " << int{mode};
        mixVoices(mix.data() + 2 * 178, 2000 - 178);
        if (mode == loopNone) {
            EXPECT_EQ(voice.sample, nullptr);
        } else {
            EXPECT_GE(voice.position >> 32, 19u) << int{mode};
            EXPECT_LT(voice.position >> 32, 40u) << int{mode};
        }
        for (float value : leftOf(mix)) {
            ASSERT_LE(value, scaled({4000})[0]) << "a frame past the sample: " << int{mode};
        }
    }
}

TEST(Mixer, PositionOnTheBoundaryMixesNothingBeforeLooping) {
    TestSample s(ramp(8), loopForward, 2, 4);
    Voice& voice = soloVoice(s.sample, 6 * one);
    voice.targetLeft = 0;  // a new target: the zero-frame span keeps the current volume
    std::vector<float> mix(2, 0.0f);
    mixVoices(mix.data(), 1);
    EXPECT_EQ(mix[0], scaled({300})[0]);
    EXPECT_EQ(voice.rampRemaining, 127);
}

TEST(Mixer, OddSpansAtSteadyVolume) {
    TestSample s(ramp(20), loopNone, 0, 0);
    soloVoice(s.sample);
    std::vector<float> mix(2 * 7, 1.0f);
    mixVoices(mix.data(), 7);
    std::vector<float> expected;
    for (int i = 1; i <= 7; ++i) {
        expected.push_back(static_cast<float>(1.0f + 100.0 * i * left127));
    }
    EXPECT_EQ(leftOf(mix), expected);
}

TEST(Mixer, UninterruptedRampsEndOnTheirTargets) {
    std::vector<int16_t> flat(4096, 1000);
    TestSample s(flat, loopForward, 0, 4096);
    std::vector<float> mix(2 * 128);
    for (int from = 0; from < 128; ++from) {
        for (int to = 0; to < 128; ++to) {
            Voice& voice = soloVoice(s.sample);
            voice.currentLeft = static_cast<uint8_t>(from);
            voice.targetLeft = static_cast<uint8_t>(to);
            voice.currentRight = static_cast<uint8_t>(to);
            voice.targetRight = static_cast<uint8_t>(from);
            mixVoices(mix.data(), 128);
            ASSERT_EQ(voice.currentLeft, to) << from << " -> " << to;
            ASSERT_EQ(voice.currentRight, from) << to << " -> " << from;
            ASSERT_EQ(voice.rampRemaining, 0);
        }
    }
}

TEST(Mixer, RampFromSilenceToFullLeft) {
    std::vector<int16_t> flat(1024, 1000);
    TestSample s(flat, loopForward, 0, 1024);
    Voice& voice = soloVoice(s.sample);
    voice.currentLeft = 0;
    voice.rampTargetLeft = 0;
    std::vector<float> mix(2 * 130, 0.0f);
    mixVoices(mix.data(), 130);
    float increment = static_cast<float>(127 * static_cast<double>(gainScale) * 0.0078125f);
    EXPECT_EQ(voice.rampIncLeft, increment);
    EXPECT_EQ(voice.rampIncRight, 0.0f);
    double gain = 0;
    for (int i = 0; i < 128; ++i) {
        ASSERT_EQ(mix[2 * i], static_cast<float>(1000 * gain)) << i;
        gain += increment;
    }
    EXPECT_EQ(mix[2 * 128], scaled({1000})[0]) << "steady after the ramp";
    EXPECT_EQ(voice.currentLeft, 127);
    EXPECT_EQ(voice.rampRemaining, 0);
}

TEST(Mixer, ACutRampContinuesWithTheSameIncrements) {
    std::vector<int16_t> flat(1024, 1000);
    TestSample s(flat, loopForward, 0, 1024);
    Voice& voice = soloVoice(s.sample);
    voice.currentLeft = 0;
    voice.rampTargetLeft = 0;
    std::vector<float> mix(2 * 128, 0.0f);
    mixVoices(mix.data(), 50);
    EXPECT_EQ(voice.rampRemaining, 78);
    float increment = voice.rampIncLeft;
    uint8_t reached = voice.currentLeft;
    EXPECT_EQ(reached,
              static_cast<uint8_t>(std::nearbyint(50 * static_cast<double>(increment) * 255)));
    mixVoices(mix.data() + 100, 78);
    EXPECT_EQ(voice.rampIncLeft, increment);
    EXPECT_EQ(voice.rampRemaining, 0);
    // The second part goes on from the exact gain reached after 50 frames.
    double gain = 0;
    for (int i = 0; i < 50; ++i) {
        gain += increment;
    }
    EXPECT_EQ(mix[100], static_cast<float>(1000 * gain));

    // A new target starts a full ramp from where the volume stands.
    voice.targetLeft = 20;
    mixVoices(mix.data(), 1);
    EXPECT_EQ(voice.rampRemaining, 127);
    EXPECT_EQ(voice.rampTargetLeft, 20);
}

// A ramp cut into spans, by the ends of the stretches mixed or by a loop
// as short as a span, mixes frame for frame what the uncut ramp mixes and
// ends on its target. Rounded at every cut, a ramp from 0 toward 3 in spans
// of 11 frames never left 0, and one from 0 toward 63 stopped at 59.
TEST(Mixer, ACutRampMixesAsTheUncutOneAndEndsOnItsTarget) {
    struct Case {
        uint8_t from, to;
    } cases[] = {{0, 3}, {3, 0}, {0, 63}, {59, 63}, {0, 127}, {127, 0}, {40, 41}, {90, 17}};
    const int32_t frames = 140;
    std::vector<int16_t> flat(1024, 1000);
    TestSample longLoop(flat, loopForward, 0, 1024);
    auto start = [](const Sample& sample, Case c) {
        Voice& voice = soloVoice(sample);
        voice.currentLeft = voice.rampTargetLeft = c.from;
        voice.targetLeft = c.to;
        voice.currentRight = voice.rampTargetRight = c.to;
        voice.targetRight = c.from;
        return &voice;
    };
    for (Case c : cases) {
        std::vector<float> uncut(2 * frames, 0.0f);
        start(longLoop.sample, c);
        mixVoices(uncut.data(), frames);
        for (int32_t cut : {1, 3, 11}) {
            std::vector<float> byStretch(2 * frames, 0.0f);
            Voice* voice = start(longLoop.sample, c);
            for (int32_t done = 0; done < frames; done += cut) {
                mixVoices(byStretch.data() + 2 * done, std::min(cut, frames - done));
            }
            EXPECT_EQ(byStretch, uncut) << +c.from << " -> " << +c.to << " in stretches of " << cut;
            EXPECT_EQ(voice->currentLeft, c.to) << +c.from << " -> " << +c.to << " / " << cut;
            EXPECT_EQ(voice->currentRight, c.from) << +c.to << " -> " << +c.from << " / " << cut;

            TestSample shortLoop(std::vector<int16_t>(static_cast<size_t>(cut), 1000), loopForward,
                                 0, static_cast<uint32_t>(cut));
            std::vector<float> byLoop(2 * frames, 0.0f);
            voice = start(shortLoop.sample, c);
            mixVoices(byLoop.data(), frames);
            EXPECT_EQ(byLoop, uncut) << +c.from << " -> " << +c.to << " on a loop of " << cut;
            EXPECT_EQ(voice->currentLeft, c.to) << +c.from << " -> " << +c.to << " / " << cut;
            EXPECT_EQ(voice->rampRemaining, 0);
        }
    }
}

// One channel, a 32-frame forward-looped square, note B-7: the loop cuts
// the ramp every 11 frames or so. After the ramp the note sounds exactly as
// it does when it starts at its target and no ramp runs.
TEST(Mixer, AQuietNoteOnAShortLoopRampsToItsLevel) {
    struct Case {
        uint8_t volumeColumn, target;
    } cases[] = {{0x14, 3}, {0x50, 63}};
    std::vector<int8_t> square(32, 64);
    std::fill(square.begin() + 16, square.end(), -64);
    for (Case c : cases) {
        fixture::ModuleDraft draft;
        draft.instruments.push_back(fixture::toneInstrument(square, 1, 0, 32));
        fixture::cell(draft, 0, 0, 0) = noteCell(note("B-7"), 1, c.volumeColumn);
        std::vector<float> level[2];
        for (bool ramped : {true, false}) {
            fixture::Player player(draft);
            player.tick();
            Voice& voice = player.voice();
            ASSERT_EQ(voice.targetLeft, c.target) << std::hex << +c.volumeColumn;
            ASSERT_EQ(voice.targetRight, c.target);
            if (!ramped) {
                voice.currentLeft = voice.currentRight = c.target;
            }
            std::vector<float> mix(2 * 882, 0.0f);
            mixVoices(mix.data(), 882);
            EXPECT_EQ(voice.currentLeft, c.target) << std::hex << +c.volumeColumn;
            EXPECT_EQ(voice.currentRight, c.target);
            EXPECT_EQ(voice.rampRemaining, 0);
            level[ramped].assign(mix.begin() + 2 * 128, mix.end());
        }
        EXPECT_EQ(level[true], level[false]) << std::hex << +c.volumeColumn;
    }
}

TEST(Mixer, ASilentVoiceMovesAsASoundingOneAndAddsNothing) {
    // Odd and even steps, forward and backward, across loop ends.
    TestSample s(ramp(50), loopPingPong, 5, 30);
    for (uint64_t step : {one + 12345, one / 3 + 1, 3 * one + 7, uint64_t{0x9E3779B9}}) {
        Voice& sounding = soloVoice(s.sample, 7 * one + 99, step);
        Voice& silent = voices[1];
        silent = sounding;
        silent.targetLeft = silent.currentLeft = silent.rampTargetLeft = 0;
        std::vector<float> mix(2 * 300, 0.0f);
        mixVoices(mix.data(), 300);
        EXPECT_EQ(silent.position, sounding.position) << step;
        EXPECT_EQ(silent.direction, sounding.direction) << step;
        std::vector<float> alone(2 * 300, 0.0f);
        silent.sample = nullptr;
        soloVoice(s.sample, 7 * one + 99, step);
        mixVoices(alone.data(), 300);
        EXPECT_EQ(mix, alone) << step;
    }
}

TEST(Mixer, ConversionRoundsToEvenAndClamps) {
    std::vector<float> mix = {0.5f,     1.5f,  -0.5f,     32767.6f, -40000.0f, 2.5f, -1.5f,
                              40000.0f, 0.49f, -32768.4f, 3.5f,     100.0f,    -2.5f};
    std::vector<int16_t> expected = {0, 2, 0, 32767, -32768, 2, -2, 32767, 0, -32768, 4, 100, -2};
    mix.push_back(0.0f);  // the count is in frames
    expected.push_back(0);
    // Repeated, the cases pass through every width of the conversion loop
    // (sixteen, eight and one at a time).
    for (size_t copies : {1, 2, 6}) {
        std::vector<float> many;
        std::vector<int16_t> want;
        for (size_t c = 0; c < copies; ++c) {
            many.insert(many.end(), mix.begin(), mix.end());
            want.insert(want.end(), expected.begin(), expected.end());
        }
        std::vector<int16_t> pcm(many.size(), 99);
        pcm16FromMix(pcm.data(), many.data(), static_cast<int32_t>(many.size() / 2));
        EXPECT_EQ(pcm, want) << copies;
    }
    std::vector<int16_t> pcm(2, 99);
    pcm16FromMix(nullptr, mix.data(), 1);
    pcm16FromMix(pcm.data(), mix.data(), 0);
}

}  // namespace
