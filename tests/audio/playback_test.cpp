/*
 * Drives the block ring by hand, without a streaming thread: tempo becomes frames per tick,
 * fillBlock cuts ticks into blocks, and playbackPremix fills the whole ring from a reset song. The
 * tests share the globals audioOutput, channels and voices, so each sets the rate or builds its
 * fixture before it counts frames. Expected values follow from 884-frame blocks set against
 * 882-frame ticks at 44100 Hz.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/output.h"
#include "audio/playback.h"
#include "audio/stream.h"
#include "audio/tempo.h"
#include "audio/voice.h"
#include "replay/channel.h"
#include "replay/loader.h"
#include "tests/replay/player.h"

namespace {

// Frames per tick are 2.5 x rate / bpm rounded down: at 44100 Hz, 110250 / 32 = 3445.3 gives 3445
// and 110250 / 255 = 432.4 gives 432.
TEST(Playback, TempoToFramesPerTick) {
    audioConfigure(44100);
    Song song = {};
    struct Case {
        int32_t bpm, frames;
    } cases[] = {{125, 882}, {32, 3445}, {255, 432}};
    for (const Case& c : cases) {
        audioSetBpm(song, c.bpm);
        EXPECT_EQ(song.bpm, c.bpm);
        EXPECT_EQ(song.samplesPerTick, c.frames) << c.bpm;
    }
    for (int32_t bpm = 1; bpm <= 255; ++bpm) {
        audioSetBpm(song, bpm);
        ASSERT_EQ(song.samplesPerTick, static_cast<int32_t>(std::floor(2.5 * 44100 / bpm))) << bpm;
    }
    // A file's tempo may be anything up to 32767: at 8000 Hz a tick of 2.5
    // x 8000 / 20001 frames would be none, and the block filling would
    // tick for ever without mixing a frame. A tick lasts a frame at least.
    audioConfigure(8000);
    for (const Case& c :
         {Case{20000, 1}, Case{20001, 1}, Case{32767, 1}, Case{19999, 1}, Case{10000, 2}}) {
        audioSetBpm(song, c.bpm);
        EXPECT_EQ(song.samplesPerTick, c.frames) << c.bpm;
    }
}

// A song whose ticks only count themselves, on a ring of its own.
struct TickCounter {
    // Static because the tick function is a lambda without captures and can't reach an instance;
    // the constructor resets both counters, so only one TickCounter should live at a time.
    static inline int32_t ticks = 0;
    static inline int32_t shortenOnTick = -1;  // this tick sets a tempo of 100 frames
    Song song = {};
    TickCounter() {
        ticks = 0;
        shortenOnTick = -1;
        audioConfigure(44100);
        song.tickFunction = [](Song& s) {
            ++ticks;
            if (ticks == shortenOnTick) {
                s.samplesPerTick = 100;
            }
        };
        song.samplesPerTick = 882;
        audioOutput.song = &song;
        BlockRing& ring = audioOutput.ring;
        delete[] ring.positions;
        ring.positions = new PositionEntry[100]();
        std::free(ring.mixAllocation);
        // Two floats a frame take 8 bytes, over 100 blocks of 884 frames. The spare 256 bytes
        // leave room to round the mix pointer up to 16 bytes; mixAllocation keeps the address that
        // must be freed.
        ring.mixAllocation = std::calloc(1, 88400 * 8 + 256);
        ring.mix = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(ring.mixAllocation) + 15) &
                                            ~uintptr_t{15});
        std::free(ring.pcm);
        ring.pcm = static_cast<int16_t*>(std::calloc(88400 * 2, sizeof(int16_t)));
        ring.writeBlock = 0;
    }
    ~TickCounter() { playbackRelease(); }
};

// A block of 884 frames holds one tick of 882 and 2 frames of the next, leaving 880. The second
// block uses up those 880 and takes 4 frames of tick 3, leaving 878.
TEST(Playback, TicksFallOnExactFramesAcrossBlocks) {
    TickCounter counter;
    fillBlock();  // tick 1 for 882 frames, tick 2 for 2
    EXPECT_EQ(TickCounter::ticks, 2);
    EXPECT_EQ(counter.song.tickSamplesLeft, 880);
    EXPECT_EQ(counter.song.elapsedMs, 19);  // 882 frames add 19, 2 frames add 0
    EXPECT_EQ(audioOutput.ring.writeBlock, 1);
    fillBlock();  // tick 2 for 880 more, tick 3 for 4
    EXPECT_EQ(TickCounter::ticks, 3);
    EXPECT_EQ(counter.song.tickSamplesLeft, 878);
    EXPECT_EQ(counter.song.elapsedMs, 19 + 19 + 0);
    // The entry holds the time at the end of its block, 38, not the 19 the block began with.
    EXPECT_EQ(audioOutput.ring.positions[1].elapsedMs, 38);

    // Filling the last of the 100 blocks must bring the write index back to 0.
    audioOutput.ring.writeBlock = 99;
    fillBlock();
    EXPECT_EQ(audioOutput.ring.writeBlock, 0);
}

// The tick length is read after the tick function has run. Read before it, the first tick would
// still last 882 frames. Nine ticks of 100 frames cover 900, so 16 are left after a block of 884.
TEST(Playback, ATempoChangeInsideATickSetsThatTicksLength) {
    TickCounter counter;
    TickCounter::shortenOnTick = 1;
    fillBlock();  // ticks at frames 0, 100, ..., 800
    EXPECT_EQ(TickCounter::ticks, 9);
    EXPECT_EQ(counter.song.tickSamplesLeft, 16);
}

// Two orders of 64 rows at 3 ticks a row. In the first pattern a note starts every fourth row, on
// channels 0 and 1 in turn; in the second they all fall on channel 0.
fixture::ModuleDraft audibleModule() {
    fixture::ModuleDraft draft;
    draft.channels = 2;
    draft.speed = 3;
    draft.orders = {0, 1};
    draft.patterns.assign(2, fixture::PatternDraft{});
    draft.instruments.push_back(fixture::loopedTone());
    for (int row = 0; row < 64; row += 4) {
        fixture::cell(draft, 0, row, row / 4 % 2) = {static_cast<uint8_t>(40 + row / 4), 1, 0, 0,
                                                     0};
        fixture::cell(draft, 1, row, 0) = {static_cast<uint8_t>(50 + row / 8), 1, 0, 0, 0};
    }
    return draft;
}

TEST(Playback, TheReplayResetBindsZeroedChannels) {
    fixture::Player player(audibleModule());
    Song& song = *player.song;
    for (int k = 0; k < 2; ++k) {
        // The comparison is byte for byte, so a channel field the reset leaves nonzero fails here,
        // apart from the voice binding and its index.
        Channel expected = {};
        expected.voice = &voices[k];
        expected.voiceIndex = k;
        EXPECT_EQ(std::memcmp(&channels[k], &expected, sizeof expected), 0) << k;
    }
    EXPECT_EQ(song.restartOrder, 1);
    EXPECT_EQ(song.globalVolume, 64);
    EXPECT_EQ(song.nextOrder, -1);
    EXPECT_EQ(song.nextRow, -1);
    EXPECT_EQ(song.speed, 3);
    EXPECT_EQ(song.samplesPerTick, 882);
}

TEST(Playback, TheFastestTempoOfAFilePlaysAtTheLowestRate) {
    fixture::ModuleDraft draft = audibleModule();
    draft.bpm = 30000;
    fixture::Player player(draft);
    Song& song = *player.song;
    // The rate must change before the reset: 2.5 x 8000 / 30000 is below one frame and is raised
    // to 1, while at 44100 Hz the same tempo gives 3.
    audioConfigure(8000);
    replayReset(song);
    playbackPremix(song);  // it used to tick for ever
    EXPECT_EQ(song.samplesPerTick, 1);
    EXPECT_EQ(song.tickSamplesLeft, 0) << "every tick ended with its frame";
    playbackRelease();
    playbackReleasePcm();
}

TEST(Playback, TheStartPreMixesTheWholeRing) {
    fixture::Player player(audibleModule());
    Song& song = *player.song;
    playbackPremix(song);
    EXPECT_EQ(audioOutput.song, &song);
    const BlockRing& ring = audioOutput.ring;
    // A hundred fills take the write index once round the ring, back to 0.
    EXPECT_EQ(ring.writeBlock, 0);
    EXPECT_EQ(ring.reportBlock, 0);
    // 100 blocks of 884 frames are 100 ticks of 882 and 200 frames more.
    EXPECT_EQ(song.tickSamplesLeft, 882 - 200);
    EXPECT_EQ(song.order, 0);
    // The ring ends inside tick 101. At 3 ticks a row, 100 ticks have gone before it, and 100 / 3
    // rounds down to row 33.
    EXPECT_EQ(song.row, 33);
    EXPECT_EQ(ring.positions[99].orderRow, 33);  // order 0, row 33
    EXPECT_EQ(ring.positions[0].orderRow, 0);
    EXPECT_GT(ring.positions[99].elapsedMs, 1900);
    // Counts blocks with at least one nonzero sample, so a single silent block anywhere in the
    // ring fails the test.
    int nonzero = 0;
    for (int b = 0; b < ring.blockCount; ++b) {
        nonzero += std::any_of(ring.pcm + b * 884 * 2, ring.pcm + (b + 1) * 884 * 2,
                               [](int16_t v) { return v != 0; });
    }
    EXPECT_EQ(nonzero, 100);
    // Copied out because the second pre-mix fills the ring again.
    std::vector<int16_t> first(ring.pcm, ring.pcm + 88400 * 2);

    // The same start on freshly cleared voices gives the same ring, bit for bit.
    audioConfigure(44100);
    replayReset(song);
    playbackPremix(song);
    EXPECT_EQ(std::memcmp(first.data(), ring.pcm, first.size() * 2), 0);
    // The position queries answer for the start of the ring, although the song itself has already
    // been ticked on to row 33.
    EXPECT_EQ(audioGetOrder(), 0);
    EXPECT_EQ(audioGetRow(), 0);

    EXPECT_FALSE(audioStart(nullptr));
    EXPECT_FALSE(audioStop(nullptr));
    EXPECT_TRUE(audioStop(&song));
    EXPECT_TRUE(audioStop(&song)) << "a second stop frees nothing twice";
}

}  // namespace
