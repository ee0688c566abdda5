/*
 * Drives the row and order logic tick by tick and checks where the replay stands. Except in the
 * speed test, one tick plays one row: the first tick plays row 0, and a jump or break found there
 * shows in the position after the second. A test writes its cells into a draft, loads it through
 * Player and reads order, row and tempo from the song. The draft must be complete before Player is
 * constructed, since the module is built and loaded there.
 */
#include <gtest/gtest.h>

#include "replay/effects.h"
#include "tests/replay/player.h"

namespace {

using fixture::Cell;
using fixture::effectCell;
using fixture::ModuleDraft;
using fixture::note;
using fixture::noteCell;
using fixture::Player;

// Eight orders over eight 64-row patterns, four channels, every tick a row tick.
ModuleDraft orders(int channels = 4) {
    ModuleDraft draft;
    draft.channels = channels;
    draft.speed = 1;
    draft.orders = {0, 1, 2, 3, 4, 5, 6, 7};
    draft.patterns.assign(8, fixture::PatternDraft{});
    draft.instruments.push_back(fixture::loopedTone());
    return draft;
}

struct Position {
    int32_t order;
    int32_t row;
    bool operator==(const Position&) const = default;
};

// Where the replay stands on the row tick after the first one.
Position afterFirstRow(const ModuleDraft& draft) {
    Player player(draft);
    player.tick(2);
    return {player.song->order, player.song->row};
}

// A jump sets the order and row 0; a break sets the row and keeps the order of a jump before it.
// Channels count from left to right, so B05 then D10 gives order 5, row 10, while in D10 then B05
// the later jump puts the row back to 0. The break's parameter is read as two decimal digits: 0x3A
// gives 3 x 10 + 10 = 40, and 64 lies past the last row, 63.
TEST(Rows, JumpsAndBreaksInEitherChannelOrder) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, Cell>> cells;  // channel, cell on row 0 of order 0
        Position expected;
    } cases[] = {
        {"B05 then D10",
         {{0, effectCell(effectPositionJump, 0x05)}, {2, effectCell(effectPatternBreak, 0x10)}},
         {5, 10}},
        {"D10 then B05",
         {{0, effectCell(effectPatternBreak, 0x10)}, {2, effectCell(effectPositionJump, 0x05)}},
         {5, 0}},
        {"D64 reads as 64 and gives row 0", {{1, effectCell(effectPatternBreak, 0x64)}}, {1, 0}},
        {"D3A reads as 40", {{1, effectCell(effectPatternBreak, 0x3A)}}, {1, 40}},
        {"B past the song goes to order 0", {{3, effectCell(effectPositionJump, 0x20)}}, {0, 0}},
        {"no effect moves one row", {}, {0, 1}},
    };
    for (const Case& c : cases) {
        ModuleDraft draft = orders();
        for (const auto& [channel, cell] : c.cells) {
            fixture::cell(draft, 0, 0, channel) = cell;
        }
        EXPECT_EQ(afterFirstRow(draft), c.expected) << c.name;
    }
}

TEST(Rows, BreakOnTheLastOrderWrapsToOrderZero) {
    ModuleDraft draft = orders();
    fixture::cell(draft, 7, 0, 0) = effectCell(effectPatternBreak, 0x05);
    fixture::cell(draft, 0, 0, 0) = effectCell(effectPositionJump, 0x07);
    Player player(draft);
    // Tick 1 plays the jump on order 0, tick 2 the break on order 7, and tick 3 lands on order 0,
    // row 5: the wrap keeps the break's row.
    player.tick(3);
    EXPECT_EQ(player.song->order, 0);
    EXPECT_EQ(player.song->row, 5);
}

TEST(Rows, TheLastRowOfTheLastOrderGoesToTheRestartOrder) {
    ModuleDraft draft = orders();
    draft.orders = {0, 1, 2};
    draft.restart = 0;  // the start of playback makes it 1 whatever the file says
    Player player(draft);
    // Three patterns of 64 rows at one tick each: tick 192 plays the last row, and the tick after
    // it takes the restart order.
    player.tick(3 * 64);
    EXPECT_EQ(player.song->order, 2);
    EXPECT_EQ(player.song->row, 63);
    player.tick();
    EXPECT_EQ(player.song->order, 1);
    EXPECT_EQ(player.song->row, 0);
}

TEST(Rows, ARestartOrderPastTheSongStartsOverAtOrderZero) {
    ModuleDraft draft = orders();
    draft.orders = {0};
    Player player(draft);  // one order: restartOrder 1 lies past it
    player.tick(64);
    player.tick();
    EXPECT_EQ(player.song->order, 0);
    EXPECT_EQ(player.song->row, 0);
}

TEST(Rows, ABreakToARowTheNextPatternLacksStartsItAtRowZero) {
    ModuleDraft draft = orders();
    draft.patterns[1].rows = 16;
    // 0x20 reads as row 20, past the 16 rows of pattern 1.
    fixture::cell(draft, 0, 0, 0) = effectCell(effectPatternBreak, 0x20);
    fixture::cell(draft, 1, 0, 1) = noteCell(note("C-4"), 1);
    Player player(draft);
    player.tick(2);
    EXPECT_EQ(player.song->order, 1);
    EXPECT_EQ(player.song->row, 0);
    EXPECT_EQ(player.channel(1).period, 4608) << "row 0 of the short pattern was played";
}

TEST(Rows, NotesOutsideTheScaleCountAsNoNote) {
    for (int outside : {98, 120, 254}) {
        ModuleDraft draft = orders(1);
        fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1);
        fixture::cell(draft, 0, 1, 0) = {static_cast<uint8_t>(outside), 0, 0, 0, 0};
        Player player(draft);
        player.tick();
        // A position planted by hand between the rows: if the outside note started the tone again,
        // the 9 would be lost.
        player.voice().position = uint64_t{9} << 32;
        player.tick();
        EXPECT_EQ(player.channel().note, 48) << outside;
        EXPECT_FALSE(player.channel().updateFlags & updRestart) << outside;
        EXPECT_EQ(player.voice().position, uint64_t{9} << 32) << outside;
    }
}

TEST(Rows, SpeedAndTempo) {
    ModuleDraft draft = orders(1);
    draft.speed = 3;
    // Small parameters set the ticks per row, and 0x40 sets the tempo to 64. At 44100 Hz a tick
    // lasts 44100 x 2.5 / bpm samples, cut to a whole number: 882 at 125 bpm, and 110250 / 64
    // gives 1722.
    fixture::cell(draft, 0, 0, 0) = effectCell(effectSpeed, 0x02);
    fixture::cell(draft, 0, 2, 0) = effectCell(effectSpeed, 0x40);
    fixture::cell(draft, 0, 3, 0) = effectCell(effectSpeed, 0x00);
    Player player(draft);
    EXPECT_EQ(player.song->samplesPerTick, 882);
    player.tick();
    EXPECT_EQ(player.song->speed, 2);
    player.tick(4);  // the rest of row 0, row 1, row 2's row tick
    EXPECT_EQ(player.song->row, 2);
    EXPECT_EQ(player.song->bpm, 64);
    EXPECT_EQ(player.song->samplesPerTick, 1722);
    // The first of these ticks finishes row 2, which has two ticks at speed 2; the second plays
    // row 3.
    player.tick(2);  // row 3: F00 makes every tick a row tick
    EXPECT_EQ(player.song->speed, 0);
    player.tick();
    EXPECT_EQ(player.song->row, 4);
    player.tick();
    EXPECT_EQ(player.song->row, 5);
}

}  // namespace
