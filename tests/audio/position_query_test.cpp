// The song position queried while the streaming thread refills the ring:
// every order and row read together is one the song really reached.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>

#include "tests/support/scripted_device.h"
#include "tests/replay/player.h"

namespace {

// One row a tick, and every row breaks to the next order at a row of its
// own, so that each block ends in an order and row of its own and an order
// from one block with the row of another is a pair the song never reaches.
constexpr int32_t orderCount = 8;
constexpr int32_t entryRows[orderCount] = {0, 3, 6, 9, 12, 15, 1, 4};

fixture::ModuleDraft breakEveryRow() {
    fixture::ModuleDraft draft;
    draft.speed = 1;
    draft.orders.clear();
    draft.patterns.assign(orderCount, fixture::PatternDraft{});
    for (int32_t k = 0; k < orderCount; ++k) {
        draft.orders.push_back(static_cast<uint8_t>(k));
        draft.patterns[k].rows = 16;
        // A break in the last order goes on to the first.
        const int32_t target = entryRows[(k + 1) % orderCount];
        for (int32_t row = 0; row < 16; ++row) {
            fixture::cell(draft, k, row, 0) = {
                0, 0, 0, 0x0D, static_cast<uint8_t>(target / 10 * 16 + target % 10)};
        }
    }
    draft.instruments.push_back(fixture::loopedTone());
    return draft;
}

// Each order x 256 + row the song stands at after one of its first ticks.
std::set<int32_t> positionsReached(const fixture::ModuleDraft& draft, int32_t ticks) {
    fixture::Player player(draft);
    std::set<int32_t> reached;
    for (int32_t i = 0; i < ticks; ++i) {
        player.tick();
        reached.insert((player.song->order & 0xFF) << 8 | (player.song->row & 0xFF));
    }
    return reached;
}

class PositionQuery : public scripted::ScriptedDevice {};

TEST_F(PositionQuery, EveryPositionReadIsOneTheSongReached) {
    fixture::ModuleDraft draft = breakEveryRow();
    const std::set<int32_t> reached = positionsReached(draft, 5000);
    ASSERT_EQ(reached.size(), static_cast<size_t>(orderCount)) << "one row in each order";
    start(draft);
    // Ten blocks a poll: the thread rewrites entries about as fast as it mixes.
    scripted::stepPerPoll = 10 * scripted::blockBytes;
    std::set<int32_t> read;
    int64_t queries = 0;
    // Through 4000 ticks and until every position has been read, however
    // long a busy machine keeps the thread from mixing; the time limit is
    // only for a thread that never gets there.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((scripted::ticksBegun < 4000 || read.size() < reached.size()) &&
           std::chrono::steady_clock::now() < until) {
        const int32_t heard = audioGetPosition();
        ++queries;
        if (read.insert(heard).second) {
            EXPECT_TRUE(reached.count(heard))
                << "order " << (heard >> 8) << ", row " << (heard & 0xFF) << " never reached";
        }
    }
    scripted::stepPerPoll = 0;
    EXPECT_GT(scripted::ticksBegun, 300) << "the thread refilled too little to tell";
    EXPECT_EQ(read.size(), reached.size()) << queries << " queries";
}

}  // namespace
