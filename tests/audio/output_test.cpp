/*
 * Checks the sizes and reciprocals audioConfigure derives from the sample rate, and the state
 * audioOpen leaves the voices in. Both tests read the globals audioOutput and voices directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "audio/device.h"
#include "audio/output.h"
#include "audio/voice.h"
#include "replay/song.h"

namespace {

// A block is a fiftieth of a second rounded up to a multiple of 4 frames: 44100 / 50 = 882 gives
// 884, and 22050 / 50 = 441 gives 444.
TEST(Output, RateConstants) {
    struct Case {
        int32_t rate;
        int32_t blockFrames, ringFrames, rampLength;
    } cases[] = {
        {44100, 884, 88400, 128},
        {48000, 960, 96000, 139},
        {22050, 444, 44400, 64},
    };
    for (const Case& c : cases) {
        audioConfigure(c.rate);
        const AudioOutput& out = audioOutput;
        EXPECT_EQ(out.ring.blockFrames, c.blockFrames) << c.rate;
        EXPECT_EQ(out.ring.ringFrames, c.ringFrames) << c.rate;
        EXPECT_EQ(out.ring.blockCount, 100) << c.rate;
        EXPECT_EQ(out.rampLength, c.rampLength) << c.rate;
        EXPECT_EQ(out.invRampLength, static_cast<float>(1.0 / c.rampLength)) << c.rate;
    }
    audioConfigure(44100);
    EXPECT_EQ(audioOutput.invRampLength, 0.0078125f);
    EXPECT_EQ(audioOutput.invRate, 2.2675737e-05f);
}

// Two voices are dirtied first, so that the check can't pass on untouched zeros.
TEST(Output, OpeningClearsEveryVoiceToStepOne) {
    voices[3].volume = 99;
    voices[200].sample = &emptySample;
    ASSERT_TRUE(audioOpen(44100));
    for (const Voice& voice : voices) {
        Voice expected = {};
        expected.step = uint64_t{1} << 32;
        EXPECT_EQ(std::memcmp(&voice, &expected, sizeof voice), 0);
    }
    audioClose();
}

}  // namespace
