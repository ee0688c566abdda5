#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "audio/output.h"
#include "audio/device.h"
#include "audio/stream.h"
#include "platform/offscreen/offscreen_control.h"
#include "replay/loader.h"
#include "tests/support/scripted_device.h"
#include "tests/replay/player.h"

namespace {

using fixture::note;
using fixture::noteCell;

using scripted::eventually;

constexpr int32_t blockBytes = 884 * 4;

TEST(Stream, RefillPassFollowsTheDevice) {
    // Each case: where the device plays and writeBlock, then the blocks refilled.
    struct Case {
        int32_t play, writeBlock;
        std::vector<int32_t> refilled;
    } cases[] = {
        {0, 0, {}},  {1, 0, {0}}, {0, 98, {98, 99}}, {1, 97, {97, 98, 99, 0}}, {5, 3, {3, 4}},
        {5, 97, {}}, {2, 50, {}}, {0, 1, {1, 2, 3}},  // a device just wrapped: up to the end of the
                                                      // ring
    };
    for (const Case& c : cases) {
        std::vector<int32_t> refilled;
        int32_t block = c.writeBlock;
        while (refillDue(block, c.play, 100) && refilled.size() < 200) {
            refilled.push_back(block);
            block = block + 1 < 100 ? block + 1 : 0;
        }
        if (c.play == 0 && c.writeBlock == 1) {
            EXPECT_EQ(refilled.size(), 99u);
            continue;
        }
        EXPECT_EQ(refilled, c.refilled) << "play " << c.play << ", writeBlock " << c.writeBlock;
    }
}

TEST(Stream, TheThreadRefillsWhatTheDeviceHasPlayedAndStops) {
    static std::atomic<uint32_t> devicePosition{0};
    devicePosition = 0;
    offscreen::reset();
    offscreen::control.wavePosition = [] { return devicePosition.load(); };

    fixture::ModuleDraft draft;
    draft.speed = 3;
    draft.orders = {0, 1, 2};
    draft.patterns.assign(3, fixture::PatternDraft{});
    draft.instruments.push_back(fixture::loopedTone());
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1);
    std::vector<uint8_t> bytes = fixture::build(draft);
    Song* song = fixture::load(bytes);
    ASSERT_NE(song, nullptr);

    ASSERT_TRUE(audioOpen(44100));
    ASSERT_TRUE(audioStart(song));
    const BlockRing& ring = audioOutput.ring;
    EXPECT_EQ(offscreen::record.waveWrites, 1);
    EXPECT_EQ(ring.writeBlock, 0);
    EXPECT_EQ(ring.reportBlock, 0);
    EXPECT_FALSE(audioDevice.threadExited);

    // Nothing is due while the device plays block 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ring.reportBlock, 0);
    EXPECT_EQ(audioGetOrder(), 0);
    EXPECT_EQ(audioGetRow(), 0);

    devicePosition = blockBytes * 1 + 100;  // block 1: block 0 is refilled
    EXPECT_TRUE(eventually([&] { return ring.reportBlock == 1; }));
    devicePosition = blockBytes * 60;
    EXPECT_TRUE(eventually([&] { return ring.reportBlock == 60; }));
    // The entry of the block being heard was mixed one turn earlier, in the
    // pre-mix: 61 blocks are 62 ticks begun, row 20.
    EXPECT_EQ(audioGetRow(), 20);
    EXPECT_EQ(audioGetOrder(), 0);
    // Round the end of the ring (the device counts on across loops): in
    // block 0 the thread refills up to the end, in block 2 blocks 0 and 1.
    devicePosition = blockBytes * 100 * 3;
    EXPECT_TRUE(eventually([&] { return ring.reportBlock == 0; }));
    devicePosition = blockBytes * 100 * 3 + blockBytes * 2;
    EXPECT_TRUE(eventually([&] { return ring.reportBlock == 2; }));
    EXPECT_EQ(audioGetRow(), 34);  // block 2 of the second turn: 104 ticks begun

    EXPECT_TRUE(audioStop(song));
    EXPECT_TRUE(audioDevice.threadExited);
    EXPECT_EQ(ring.writeBlock, 2);  // read once the thread has left
    EXPECT_EQ(audioOutput.song, nullptr);
    devicePosition = blockBytes * 40;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ring.reportBlock, 2) << "no block is filled after the stop";
    Song dummy = {};
    EXPECT_TRUE(audioStop(&dummy)) << "a second stop frees nothing twice";
    EXPECT_TRUE(songFree(song));

    audioClose();
    EXPECT_EQ(offscreen::record.waveResets, 2);  // the close inside audioOpen, then this one
    EXPECT_EQ(offscreen::record.waveCloses, 2);
    offscreen::reset();
}

TEST(Stream, ADeviceThatDoesNotOpen) {
    offscreen::reset();
    offscreen::control.audioAvailable = false;
    EXPECT_FALSE(audioOpen(44100));
    offscreen::reset();
    audioClose();
}

}  // namespace
