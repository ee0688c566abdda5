#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "audio/loop_wrap.h"
#include "audio/voice.h"

namespace {

constexpr uint64_t one = uint64_t{1} << 32;

// The wrap as it used to be done, one loop length or one mirror at a time.
uint64_t walkForward(uint64_t position, uint32_t length, uint32_t end) {
    uint32_t word = static_cast<uint32_t>(position >> 32);
    do {
        word -= length;
    } while (static_cast<int32_t>(word) >= static_cast<int32_t>(end));
    return uint64_t{word} << 32 | (position & 0xFFFFFFFFu);
}

uint64_t walkAtEnd(uint64_t position, int32_t& direction, uint64_t start, uint64_t end) {
    for (;;) {
        position = 2 * end - 1 - position;
        direction = voiceBackward;
        if (static_cast<int32_t>(position >> 32) >= static_cast<int32_t>(start >> 32)) {
            return position;
        }
        position = 2 * start - 1 - position;
        direction = voiceForward;
        if (static_cast<int32_t>(position >> 32) < static_cast<int32_t>(end >> 32)) {
            return position;
        }
    }
}

uint64_t walkAtStart(uint64_t position, int32_t& direction, uint64_t start, uint64_t end) {
    position = 2 * start - 1 - position;
    direction = voiceForward;
    if (static_cast<int32_t>(position >> 32) < static_cast<int32_t>(end >> 32)) {
        return position;
    }
    return walkAtEnd(position, direction, start, end);
}

struct Loop {
    uint32_t start;
    uint32_t length;
};

// Loops short and long, from frame 0 and further in, and positions a span
// can leave: a few units short of the boundary (the count sheds 8 bits),
// on it, and up to many loop lengths past it with any fraction.
const std::vector<Loop> loops = {{0, 1},
                                 {0, 2},
                                 {0, 3},
                                 {5, 1},
                                 {7, 2},
                                 {2, 3},
                                 {0, 4},
                                 {100, 37},
                                 {0, 65536},
                                 {1000, 999},
                                 {3, 250000},
                                 {1u << 20, 1},
                                 {(1u << 30) + 5, 3}};

std::vector<uint64_t> offsets(std::mt19937_64& random) {
    std::vector<uint64_t> out = {0, 1, 255, 0xFFFFFFFFu, one, one + 1};
    for (int i = 0; i < 60; ++i) {
        out.push_back(random() % (uint64_t{1} << (8 + random() % 48)));
    }
    return out;
}

TEST(LoopWrap, ForwardLoopGivesTheWalksBits) {
    std::mt19937_64 random(21);
    for (const Loop& loop : loops) {
        const uint32_t end = loop.start + loop.length;
        for (uint64_t offset : offsets(random)) {
            for (uint64_t position :
                 {uint64_t{end} * one + offset, uint64_t{end} * one - 1 - (offset & 255)}) {
                if ((position >> 32) - end > 200000000u / loop.length && position >> 32 >= end) {
                    continue;  // a walk too long to wait for
                }
                ASSERT_EQ(wrapForwardLoop(position, loop.length, end),
                          walkForward(position, loop.length, end))
                    << "loop " << loop.start << "+" << loop.length << " at " << position;
            }
        }
    }
}

TEST(LoopWrap, PingPongGivesTheWalksBitsAndDirection) {
    std::mt19937_64 random(22);
    for (const Loop& loop : loops) {
        const uint64_t start = uint64_t{loop.start} * one;
        const uint64_t end = start + uint64_t{loop.length} * one;
        for (uint64_t offset : offsets(random)) {
            if ((offset >> 32) / loop.length > 100000000u) {
                continue;  // a walk too long to wait for
            }
            const uint64_t forward[] = {end + offset, end - 1 - (offset & 255)};
            for (uint64_t position : forward) {
                int32_t got = voiceForward;
                int32_t want = voiceForward;
                ASSERT_EQ(reflectAtEnd(position, got, start, end),
                          walkAtEnd(position, want, start, end))
                    << "loop " << loop.start << "+" << loop.length << " forward at " << position;
                ASSERT_EQ(got, want);
            }
            const uint64_t backward[] = {start - offset, start + (offset & 255)};
            for (uint64_t position : backward) {
                int32_t got = voiceBackward;
                int32_t want = voiceBackward;
                ASSERT_EQ(reflectAtStart(position, got, start, end),
                          walkAtStart(position, want, start, end))
                    << "loop " << loop.start << "+" << loop.length << " backward at " << position;
                ASSERT_EQ(got, want);
            }
        }
    }
}

// Where the walk would take 2^30 steps, the wrap lands where the remainder
// says: a 1-frame loop holds any position at its one frame, a 3-frame
// ping-pong loop folds the distance by 6 frames.
TEST(LoopWrap, FarPastTheBoundaryIsTheRemainder) {
    EXPECT_EQ(wrapForwardLoop((uint64_t{1} << 62) + 0x1234, 1, 5), 4 * one + 0x1234);
    EXPECT_EQ(wrapForwardLoop(uint64_t{(1u << 30) + 12} * one + 7, 3, 10), 7 * one + 7);
    int32_t direction = voiceForward;
    // 14.5 + 6 x 2^28 in a loop from 10 to 13: the pairs of mirrors leave
    // 14.5, and one mirror at 13 gives 11.5 less one unit, moving backward.
    const uint64_t position = (14 + 6 * (uint64_t{1} << 28)) * one + one / 2;
    EXPECT_EQ(reflectAtEnd(position, direction, 10 * one, 13 * one), 11 * one + one / 2 - 1);
    EXPECT_EQ(direction, voiceBackward);
}

}  // namespace
