// A loaded fixture module with its replay state reset as the start of
// playback leaves it, ticked by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/output.h"
#include "audio/voice.h"
#include "replay/channel.h"
#include "replay/loader.h"
#include "replay/reset.h"
#include "replay/row.h"
#include "tests/support/xm_fixture.h"

namespace fixture {

// A looping 8-bit tone of 64 frames.
inline InstrumentDraft loopedTone() {
    std::vector<int8_t> frames(64);
    for (int i = 0; i < 64; ++i) {
        frames[i] = static_cast<int8_t>(i * 2 - 64);
    }
    return toneInstrument(frames, 1, 0, 64);
}

struct Player {
    std::vector<uint8_t> bytes;
    Song* song = nullptr;

    explicit Player(const ModuleDraft& draft) : bytes(build(draft)) {
        std::string reason;
        song = load(bytes, &reason);
        EXPECT_NE(song, nullptr) << reason;
        audioConfigure(44100);
        if (song != nullptr) {
            replayReset(*song);
        }
    }
    ~Player() { songFree(song); }

    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) {
            songTick(*song);
        }
    }
    Channel& channel(int k = 0) { return channels[k]; }
    Voice& voice(int k = 0) { return voices[k]; }
};

}  // namespace fixture
