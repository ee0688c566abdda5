// The device's byte count as the streaming thread carries it on: forward
// across the 32-bit wrap, and not at all on a step back.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "tests/support/scripted_device.h"
#include "tests/replay/player.h"

namespace {

using scripted::blockBytes;
using scripted::ringBytes;

TEST(DeviceCount, ReadingsMoveTheCountOnlyForward) {
    struct Case {
        const char* name;
        uint64_t played;
        // In each row last is the low 32 bits of played, before and after. The wanted values take
        // reading minus last modulo 2^32 as a signed step: 0x100 - 0xFFFFFF00 gives 0x200 and
        // carries into the high word, while 0xFFFFFFFC - 4 gives -8 and is dropped.
        uint32_t last, reading;
        uint64_t wantPlayed;
        uint32_t wantLast;
    } cases[] = {
        {"forward", 1000, 1000, 1400, 1400, 1400},
        {"the same reading", 1000, 1000, 1000, 1000, 1000},
        {"four bytes back", 1000, 1000, 996, 1000, 1000},
        {"back to 0, as after a reset", 5000000, 5000000, 0, 5000000, 5000000},
        {"across the wrap", 0xFFFFFF00u, 0xFFFFFF00u, 0x100, 0x100000100u, 0x100},
        {"back across the wrap", 0x100000004u, 4, 0xFFFFFFFCu, 0x100000004u, 4},
        {"on past the third wrap", 0x2FFFFFFF0u, 0xFFFFFFF0u, 0x10, 0x300000010u, 0x10},
        {"2^31 - 1 forward", 0, 0, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu},
        {"2^31 is a step back", 0, 0, 0x80000000u, 0, 0},
    };
    for (const Case& c : cases) {
        DeviceCount count = {c.played, c.last};
        takeDeviceReading(count, c.reading);
        EXPECT_EQ(count.played, c.wantPlayed) << c.name;
        // A step back must leave last alone too: if it followed 1000 down to 996, the return to
        // 1000 would count four bytes twice.
        EXPECT_EQ(count.last, c.wantLast) << c.name;
    }
}

// The ticks begun once n blocks are mixed, at 882 frames a tick.
int32_t ticksFor(int32_t blocks) { return (blocks * 884 + 881) / 882; }

// This needs the 64-bit count, as the ring's size does not divide 2^32: eight bytes past the wrap
// is block 40, but the bare reading 8 would give block 0.
int32_t blockAt(uint64_t bytes) { return static_cast<int32_t>(bytes % ringBytes / blockBytes); }

class DeviceSteps : public scripted::ScriptedDevice {
  protected:
    void SetUp() override {
        fixture::ModuleDraft draft;
        draft.instruments.push_back(fixture::loopedTone());
        start(draft);
    }

    // Sets the device's reading and lets the thread settle: it must report
    // block and have refilled refills blocks since the pre-mix, no more.
    void expectAt(uint32_t value, int32_t block, int32_t refills, const char* step) {
        scripted::reading = value;
        const BlockRing& ring = audioOutput.ring;
        EXPECT_TRUE(scripted::eventually([&] { return ring.reportBlock == block; })) << step;
        // When block is the one already reported, the wait above passes at once; the pause gives a
        // wrong move time to show.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(ring.reportBlock, block) << step;
        // The ticks catch a whole extra turn of the ring, which leaves the block number unchanged.
        // refills is a running total, not the step's own: 10 gives (110 * 884 + 881) / 882 = 111
        // ticks.
        EXPECT_EQ(scripted::ticksBegun, ticksFor(100 + refills)) << step;
    }
};

TEST_F(DeviceSteps, AStepBackOfAFewBytesMovesNothing) {
    expectAt(10 * blockBytes + 8, 10, 10, "block 10");
    expectAt(10 * blockBytes + 4, 10, 10, "four bytes back");
    expectAt(10 * blockBytes - 4, 10, 10, "back into block 9");
    // Had the step back lowered the last reading, this one would pass for progress and be counted
    // again.
    expectAt(10 * blockBytes + 6, 10, 10, "on, still behind the last reading");
    expectAt(11 * blockBytes + 2, 11, 11, "on to block 11");
    expectAt(30 * blockBytes, 30, 30, "block 30");
}

TEST_F(DeviceSteps, TheCountCarriesOnAcrossTheWrap) {
    // Whole turns of the ring leave the device on the same block, so they
    // refill nothing; each step stays under 2^31 bytes.
    const uint64_t turns = 6000 * ringBytes;
    uint64_t bytes = 39 * blockBytes + 100;
    expectAt(static_cast<uint32_t>(bytes), 39, 39, "block 39");
    bytes += turns;
    expectAt(static_cast<uint32_t>(bytes), 39, 39, "6000 turns on");
    bytes += turns;
    expectAt(static_cast<uint32_t>(bytes), 39, 39, "12000 turns on");
    bytes += 146 * ringBytes;
    ASSERT_LT(bytes, 0x100000000u);
    expectAt(static_cast<uint32_t>(bytes), 39, 39, "3692 bytes before the wrap");
    bytes += 2 * blockBytes;
    ASSERT_GT(bytes, 0x100000000u);
    ASSERT_EQ(blockAt(bytes), 41);
    // The reading is now 3380, block 0 if taken alone; the carry into the high word makes it block
    // 41.
    expectAt(static_cast<uint32_t>(bytes), 41, 41, "past the wrap");
    bytes += 10 * blockBytes;
    expectAt(static_cast<uint32_t>(bytes), 51, 51, "ten blocks on");
}

TEST_F(DeviceSteps, AStepBackAcrossTheWrapMovesNothing) {
    uint64_t bytes = 39 * blockBytes + 100 + 12146 * ringBytes;
    expectAt(39 * blockBytes + 100, 39, 39, "block 39");
    // All 12146 turns in one step would exceed 2^31 bytes and count as a step back, so the reading
    // stops twice on the way.
    expectAt(static_cast<uint32_t>(39 * blockBytes + 100 + 6000 * ringBytes), 39, 39, "on");
    expectAt(static_cast<uint32_t>(39 * blockBytes + 100 + 12000 * ringBytes), 39, 39, "on");
    expectAt(static_cast<uint32_t>(bytes), 39, 39, "before the wrap");
    bytes += 3700;
    ASSERT_EQ(static_cast<uint32_t>(bytes), 8u);
    ASSERT_EQ(blockAt(bytes), 40);
    expectAt(8, 40, 40, "eight bytes past the wrap");
    // Block 40 spans the wrap, so both readings lie in it. Taken as unsigned, the step would be
    // 2^32 - 12 bytes forward and end on block 80.
    expectAt(0xFFFFFFFCu, 40, 40, "twelve bytes back, before the wrap again");
    bytes += blockBytes;
    ASSERT_EQ(blockAt(bytes), 41);
    expectAt(static_cast<uint32_t>(bytes), 41, 41, "on to block 41");
}

}  // namespace
