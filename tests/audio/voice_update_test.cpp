/*
 * Checks how a channel's pending updates reach its voice. A Bench ties one channel, sample and
 * song to voices[0]; a test changes some inputs, calls update with the flags to apply and reads
 * the result from the voice. That voice is a global shared by successive benches, so a test first
 * sets the voice fields its result depends on.
 */
#include <gtest/gtest.h>

#include "audio/output.h"
#include "audio/voice.h"
#include "audio/voice_update.h"

namespace {

// The defaults are neutral: volume factors at full scale, panning and its envelope centred, so a
// changed input shows its effect alone.
struct Bench {
    Song song = {};
    Channel channel = {};
    Sample sample = {};
    Bench(bool linear) {
        audioConfigure(44100);
        song.songFlags = linear ? linearFrequencies : 0;
        song.globalVolume = 64;
        channel.voice = &voices[0];
        channel.voiceIndex = 0;
        channel.volume = 64;
        channel.volEnvVolume = 64;
        channel.fadeVolume = 65536;
        channel.panning = 128;
        channel.panEnvPanning = 32;
        sample.length = 100;
        sample.loopLength = 100;
    }
    Voice& voice() { return voices[0]; }
    void update(uint8_t flags) {
        channel.updateFlags = flags;
        voiceUpdate(channel, &sample, song);
    }
};

// Steps are 32.32 fixed point, in sample frames per output frame; 8363 Hz at 44100 is about 0.19,
// so the upper half is zero.
uint64_t stepFor(uint64_t frequency) { return (frequency << 32) / 44100; }

// Deltas act in opposite directions: a linear 768 takes 8363 up an octave to 16726, while an Amiga
// 1712 on top of 1712 doubles the period and halves the frequency. The last four rows rest on the
// 100 Hz floor.
TEST(VoiceUpdate, Frequencies) {
    struct Case {
        const char* name;
        bool linear;
        int32_t period, periodDelta;
        uint64_t frequency;
    } cases[] = {
        {"linear 4608", true, 4608, 0, 8363},
        {"linear delta raises", true, 4608, 768, 16726},
        {"amiga 1712", false, 1712, 0, 8362},
        {"amiga delta lowers", false, 1712, 1712, 4181},
        {"amiga below 100 Hz", false, 200000, 0, 100},
        {"amiga negative", false, -50, 0, 100},
        {"linear far below", true, 20000, 0, 100},
        {"linear beyond the integer range", true, -200000, 0, 100},
    };
    for (const Case& c : cases) {
        Bench bench(c.linear);
        bench.channel.period = c.period;
        bench.channel.periodDelta = c.periodDelta;
        bench.update(updFrequency);
        EXPECT_EQ(bench.voice().step, stepFor(c.frequency)) << c.name;
    }
    Bench linear(true);
    linear.channel.period = 4608;
    linear.update(updFrequency);
    EXPECT_EQ(linear.voice().step >> 32, 0u);
    EXPECT_EQ(linear.voice().step & 0xFFFFFFFFu, (uint64_t{8363} << 32) / 44100);
}

// 100 and -100 sum to a period of zero, which has no frequency, so the old step must stay.
TEST(VoiceUpdate, ZeroPeriodKeepsTheStepAndClearsTheFlag) {
    Bench bench(false);
    bench.voice().step = 12345;
    bench.channel.period = 100;
    bench.channel.periodDelta = -100;
    bench.update(updFrequency | updVolume);
    EXPECT_EQ(bench.voice().step, 12345u);
    EXPECT_EQ(bench.channel.updateFlags, updVolume);
}

TEST(VoiceUpdate, VolumesAndPanningLaw) {
    struct Case {
        const char* name;
        int32_t volume, envelope, fade, global;
        int32_t voiceVolume;
    } volumes[] = {
        {"full scale", 64, 64, 65536, 64, 127},
        {"half", 32, 64, 65536, 64, 63},
        {"envelope zero", 64, 0, 65536, 64, 0},
        {"fade zero", 64, 64, 0, 64, 0},
        {"global zero", 64, 64, 65536, 0, 0},
        {"mixed", 50, 40, 30000, 33, 14},  // (50*40*30000*33*255) >> 35
    };
    // Full scale is 64 * 64 * 65536 * 64 * 255 >> 35 = 127, a product that needs 64-bit
    // arithmetic; panning 128 then gives 63 on either side.
    for (const Case& c : volumes) {
        Bench bench(true);
        bench.channel.volume = c.volume;
        bench.channel.volEnvVolume = c.envelope;
        bench.channel.fadeVolume = c.fade;
        bench.song.globalVolume = c.global;
        bench.voice().panning = 128;
        bench.update(updVolume);
        EXPECT_EQ(bench.voice().volume, c.voiceVolume) << c.name;
        EXPECT_EQ(bench.voice().targetLeft, c.voiceVolume * 128 / 255) << c.name;
        EXPECT_EQ(bench.voice().targetRight, c.voiceVolume * 127 / 255) << c.name;
    }

    struct PanCase {
        const char* name;
        int32_t panning, envelope;
        int32_t result;
    } pans[] = {
        {"centre with envelope up", 128, 64, 255},
        {"centre with envelope down", 128, 0, 0},
        {"centre, envelope centred", 128, 32, 128},
        {"hard left ignores the envelope", 255, 0, 255},
        {"hard right ignores the envelope", 0, 64, 0},
        {"quarter: k = 2", 64, 40, 64 + 2 * 8},
        {"300 is clamped", 300, 32, 255},
        {"300 with envelope 0: k = -1", 300, 0, 255},
        {"-40 with envelope 64: k = -1", -40, 64, 0},
        {"slid far right, envelope 0", 2000000000, 0, 255},
        {"slid far right under a large envelope", 2000000000, 65535, 0},
        {"slid far left under a large envelope", -2000000000, 65535, 0},
    };
    // The results fit k = (128 - |panning - 128|) / 32, rounded toward zero, times (envelope -
    // 32), added to the panning and held to 0..255. For 300 with envelope 0, k = -44 / 32 = -1 and
    // 300 + 32 is held at 255. The far slides pass the 32-bit range on the way.
    for (const PanCase& c : pans) {
        Bench bench(true);
        bench.voice().volume = 127;
        bench.channel.panning = c.panning;
        bench.channel.panEnvPanning = c.envelope;
        bench.update(updPanning);
        EXPECT_EQ(bench.voice().panning, c.result) << c.name;
        EXPECT_EQ(bench.voice().targetLeft, 127 * c.result / 255) << c.name;
        EXPECT_EQ(bench.voice().targetRight, 127 * (255 - c.result) / 255) << c.name;
    }

    // Volume first with the old panning, then panning with the new volume.
    Bench both(true);
    both.voice().panning = 0;
    both.voice().volume = 10;
    both.channel.panning = 255;
    both.update(updVolume | updPanning);
    EXPECT_EQ(both.voice().volume, 127);
    EXPECT_EQ(both.voice().targetLeft, 127);
    EXPECT_EQ(both.voice().targetRight, 0);
}

// A restart uses up startOffset, so one offset serves one restart.
TEST(VoiceUpdate, RestartAndStop) {
    Bench bench(true);
    bench.voice().startOffset = 40;
    bench.voice().direction = voiceBackward;
    bench.voice().currentLeft = 33;
    bench.update(updRestart);
    EXPECT_EQ(bench.voice().sample, &bench.sample);
    EXPECT_EQ(bench.voice().position, uint64_t{40} << 32);
    EXPECT_EQ(bench.voice().startOffset, 0u);
    EXPECT_EQ(bench.voice().direction, voiceForward);
    EXPECT_EQ(bench.voice().currentLeft, 33) << "the ramp state survives a restart";

    // Frames run from 0 to 99, so an offset of 100 has nothing to play and the voice starts at 0.
    bench.voice().startOffset = 100;  // the end of the sample
    bench.update(updRestart);
    EXPECT_EQ(bench.voice().position, 0u);

    bench.voice().startOffset = 20;
    // The stop wins over the restart, and the pending offset is still cleared, so it cannot reach
    // a later note.
    bench.update(updRestart | updStop);
    EXPECT_EQ(bench.voice().sample, nullptr);
    EXPECT_EQ(bench.voice().position, 0u);
    EXPECT_EQ(bench.voice().startOffset, 0u);
}

}  // namespace
