// A song playing on the offscreen device, whose byte count the test sets,
// with the ticks the streaming thread has begun counted as it goes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "audio/device.h"
#include "audio/output.h"
#include "audio/stream.h"
#include "platform/offscreen/offscreen_control.h"
#include "replay/loader.h"
#include "tests/support/xm_fixture.h"

namespace scripted {

constexpr int32_t blockBytes = 884 * 4;
constexpr uint64_t ringBytes = 100 * blockBytes;

// The device's reading, which moves on by stepPerPoll bytes each time the
// thread asks, and the ticks begun since the start of playback.
inline std::atomic<uint32_t> reading{0};
inline std::atomic<uint32_t> stepPerPoll{0};
inline std::atomic<int32_t> ticksBegun{0};
inline TickFunction songTickFunction = nullptr;

inline void countedTick(Song& song) {
    ticksBegun.fetch_add(1);
    songTickFunction(song);
}

// Waits for a condition that the streaming thread brings about, up to 30
// seconds: it returns as soon as the condition holds, and a machine busy
// with other work (or a sanitizer) can keep the thread from running for
// seconds, which the two seconds this used to allow did not cover.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 6000; ++i) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

class ScriptedDevice : public ::testing::Test {
  protected:
    // Plays the draft from the start with the device at byte 0.
    void start(const fixture::ModuleDraft& draft) {
        reading = 0;
        ticksBegun = 0;
        offscreen::reset();
        offscreen::control.wavePosition = [] {
            return reading.fetch_add(stepPerPoll) + stepPerPoll;
        };
        bytes = fixture::build(draft);
        std::string reason;
        song = fixture::load(bytes, &reason);
        ASSERT_NE(song, nullptr) << reason;
        songTickFunction = song->tickFunction;
        song->tickFunction = countedTick;
        ASSERT_TRUE(audioOpen(44100));
        ASSERT_TRUE(audioStart(song));
    }

    void TearDown() override {
        audioStop(song);
        stepPerPoll = 0;
        songFree(song);
        audioClose();
        offscreen::reset();
    }

    std::vector<uint8_t> bytes;
    Song* song = nullptr;
};

}  // namespace scripted
