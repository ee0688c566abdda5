/*
 * Plays short modules one tick at a time and checks what an effect has done to the channel and
 * voice after a given tick. A test builds a draft, often a C-4 on row 0 with the effect on row 1,
 * hands it to a Player and calls tick. The draft's speed is the number of ticks in a row, and the
 * first of them, the row tick, reads the cell. Some tests overwrite channel or voice fields
 * between ticks to give an effect a known start.
 */
#include <gtest/gtest.h>

#include <vector>

#include "replay/effects.h"
#include "replay/pitch.h"
#include "tests/replay/player.h"

namespace {

using fixture::Cell;
using fixture::effectCell;
using fixture::ModuleDraft;
using fixture::note;
using fixture::noteCell;
using fixture::Player;
using fixture::volumeByte;
using fixture::volumeCell;
using fixture::volumeCommand;

// Gives the draft a single instrument, so cells name it as 1 and any higher number is past the
// count.
ModuleDraft oneChannel(int16_t speed) {
    ModuleDraft draft;
    draft.speed = speed;
    draft.instruments.push_back(fixture::loopedTone());
    return draft;
}

// C-4 with the instrument on row 0, the given cell on row 1.
ModuleDraft noteThen(int16_t speed, Cell second, uint16_t flags = linearFrequencies) {
    ModuleDraft draft = oneChannel(speed);
    draft.flags = flags;
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1);
    fixture::cell(draft, 0, 1, 0) = second;
    return draft;
}

TEST(Effects, ArpeggioCyclesThroughItsThreeNotes) {
    for (uint16_t flags : {uint16_t{linearFrequencies}, uint16_t{0}}) {
        ModuleDraft draft = oneChannel(6);
        draft.flags = flags;
        fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1, 0, effectArpeggio, 0x37);
        Player player(draft);
        std::vector<int32_t> deltas;
        for (int t = 0; t < 6; ++t) {
            player.tick();
            deltas.push_back(player.channel().periodDelta);
        }
        // A semitone is 64 linear units and raises the pitch when added, so 0x37 gives 0, 192,
        // 448. An Amiga period falls as the pitch rises, so there the deltas are negative
        // differences from note 48, the zero-based C-4.
        auto semitones = [&](int k) {
            if (flags & linearFrequencies) {
                return 64 * k;
            }
            return amigaPeriod(static_cast<uint8_t>(48 + k), 0) - amigaPeriod(48, 0);
        };
        EXPECT_EQ(deltas, (std::vector<int32_t>{0, semitones(3), semitones(7), 0, semitones(3),
                                                semitones(7)}))
            << "flags " << flags;
    }
}

TEST(Effects, PortamentoUpStopsAt56) {
    ModuleDraft draft = oneChannel(6);
    fixture::cell(draft, 0, 0, 0) = effectCell(effectPortaUp, 0x20);
    Player player(draft);
    player.tick();
    // Set after the row tick, so the three ticks that follow are slides of 0x20 * 4 = 128: 200 to
    // 72, then 72 - 128 is held at 56.
    player.channel().period = 200;
    std::vector<int32_t> periods;
    for (int t = 0; t < 3; ++t) {
        player.tick();
        periods.push_back(player.channel().period);
    }
    EXPECT_EQ(periods, (std::vector<int32_t>{72, 56, 56}));
}

TEST(Effects, TonePortamentoSlidesWithoutTakingTheNote) {
    Player player(noteThen(4, noteCell(note("D-4"), 1, 0, effectTonePorta, 0x10)));
    player.tick(4);
    ASSERT_EQ(player.channel().period, 4608);
    // Ticks alone do not advance the position, so a change would betray a restart.
    uint64_t position = player.voice().position = uint64_t{5} << 32;
    player.tick();  // row 1: the target is taken, the note is not
    EXPECT_EQ(player.channel().notePeriod, 4480);
    EXPECT_EQ(player.channel().period, 4608);
    EXPECT_EQ(player.channel().note, 48);
    EXPECT_EQ(player.voice().position, position) << "no restart on a portamento row";
    std::vector<int32_t> periods;
    // The parameter 0x10 moves 64 units a tick: 4608, 4544, 4480, where it stops because D-4, two
    // semitones up, is the target.
    for (int t = 0; t < 3; ++t) {
        player.tick();
        periods.push_back(player.channel().period);
    }
    EXPECT_EQ(periods, (std::vector<int32_t>{4544, 4480, 4480}));
}

TEST(Effects, VibratoMovesThePitchAfterTheRowTick) {
    // The high nibble, 4, is the step through the wave and the low one, 15, the depth. A negative
    // linear delta lowers the pitch, so the vibrato starts downward.
    Player player(noteThen(6, effectCell(effectVibrato, 0x4F)));
    player.tick(6);
    std::vector<int32_t> deltas;
    for (int t = 0; t < 5; ++t) {
        player.tick();
        deltas.push_back(player.channel().periodDelta);
    }
    // Position 0 on the row tick and the first later tick, then 4, 8, 12.
    EXPECT_EQ(deltas, (std::vector<int32_t>{0, 0, -44, -84, -108}));
}

TEST(Effects, TremoloIsCutAt64AndFoldsIntoTheVolumeWhenItEnds) {
    ModuleDraft draft = oneChannel(31);
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1, volumeByte(60));
    fixture::cell(draft, 0, 1, 0) = effectCell(effectTremolo, 0x48);
    Player player(draft);
    player.tick(31);
    int32_t highest = 0, lowest = 64;
    for (int t = 0; t < 31; ++t) {
        player.tick();
        int32_t sounding = player.channel().volume + player.channel().volumeDelta;
        highest = std::max(highest, sounding);
        lowest = std::min(lowest, sounding);
    }
    EXPECT_EQ(highest, 64);
    EXPECT_EQ(lowest, 60 - 31);  // depth 8 x 255 >> 6
    // The sounding volume at the end of the row becomes the channel's own volume, so the level
    // does not jump back when the tremolo stops.
    int32_t last = player.channel().volume + player.channel().volumeDelta;
    player.tick();  // row 2 carries no tremolo
    EXPECT_EQ(player.channel().volume, last);
}

TEST(Effects, TremorCountsAcrossRows) {
    ModuleDraft draft = oneChannel(3);
    // 0x21 is on for 2 + 1 ticks and off for 1 + 1. With 3 ticks a row the off part falls in row
    // 1; a count restarted at each row would never fall silent.
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1, 0, effectTremor, 0x21);
    fixture::cell(draft, 0, 1, 0) = effectCell(effectTremor, 0x21);
    Player player(draft);
    std::vector<int> audible;
    for (int t = 0; t < 6; ++t) {
        player.tick();
        audible.push_back(player.channel().volume + player.channel().volumeDelta > 0);
    }
    EXPECT_EQ(audible, (std::vector<int>{1, 1, 1, 0, 0, 1}));
}

TEST(Effects, TremorStartsOverWhenALaterTShortensItsCycle) {
    // T33 (on 4, off 4) has counted to 6 when T10 (on 2, off 1) takes over.
    ModuleDraft draft = oneChannel(3);
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1, 0, effectTremor, 0x33);
    fixture::cell(draft, 0, 1, 0) = effectCell(effectTremor, 0x33);
    fixture::cell(draft, 0, 2, 0) = effectCell(effectTremor, 0x10);
    fixture::cell(draft, 0, 3, 0) = effectCell(effectTremor, 0x10);
    Player player(draft);
    // The first T10 tick still finds the count at 6, beyond the on part, and is silent; only then
    // does the count start over and give 1, 1, 0. A wrap that tested for equality with 3 would
    // miss it.
    std::vector<int> audible;
    for (int t = 0; t < 12; ++t) {
        player.tick();
        audible.push_back(player.channel().volume + player.channel().volumeDelta > 0);
    }
    EXPECT_EQ(audible, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1}));
}

TEST(Effects, MultiRetrig) {
    struct Case {
        uint8_t parameter;
        std::vector<int> restarts;  // ticks 1..5
        std::vector<int32_t> volumes;
    } cases[] = {
        {0x13, {0, 0, 1, 0, 0}, {40, 40, 39, 39, 39}},
        {0x81, {1, 1, 1, 1, 1}, {40, 40, 40, 40, 40}},
        {0xF2, {0, 1, 0, 1, 0}, {40, 64, 64, 64, 64}},
    };
    // The low nibble is the interval and the high one the volume change at a restart: 0x13
    // restarts on tick 3 and takes 1 away, 8 changes nothing, and F doubles 40 to 80, held at 64.
    for (const Case& c : cases) {
        Player player(noteThen(6, {0, 0, volumeByte(40), effectMultiRetrig, c.parameter}));
        // Six ticks of row 0 and the row tick of row 1, leaving ticks 1 to 5 for the loop.
        player.tick(7);
        std::vector<int> restarts;
        std::vector<int32_t> volumes;
        for (int t = 1; t < 6; ++t) {
            player.tick();
            restarts.push_back((player.channel().updateFlags & updRestart) != 0);
            volumes.push_back(player.channel().volume);
        }
        EXPECT_EQ(restarts, c.restarts) << std::hex << int(c.parameter);
        EXPECT_EQ(volumes, c.volumes) << std::hex << int(c.parameter);
    }
}

TEST(Effects, SampleOffset) {
    // Past the end of a 4000-frame sample without a loop: silence, no restart.
    ModuleDraft past = oneChannel(6);
    past.instruments[0] = fixture::toneInstrument(std::vector<int8_t>(4000, 10));
    // The offset is 0x10 * 256 = 4096 frames.
    fixture::cell(past, 0, 0, 0) = noteCell(note("C-4"), 1, 0, effectSampleOffset, 0x10);
    Player silenced(past);
    silenced.tick();
    EXPECT_EQ(silenced.voice().sample, nullptr);
    EXPECT_TRUE(silenced.channel().updateFlags & updStop);

    // Without a note the offset waits in the voice for the next restart.
    ModuleDraft later = oneChannel(1);
    later.instruments[0] = fixture::toneInstrument(std::vector<int8_t>(4000, 10));
    fixture::cell(later, 0, 0, 0) = noteCell(note("C-4"), 1);
    fixture::cell(later, 0, 1, 0) = effectCell(effectSampleOffset, 0x02);
    // A note without an instrument number still restarts the voice and so takes the waiting
    // offset, 2 * 256 = 512.
    fixture::cell(later, 0, 2, 0) = noteCell(note("C-4"), 0);
    Player player(later);
    player.tick(2);
    EXPECT_EQ(player.voice().startOffset, 512u);
    EXPECT_EQ(player.voice().position, 0u);
    player.tick();
    EXPECT_EQ(player.voice().position, uint64_t{512} << 32);
    EXPECT_EQ(player.voice().startOffset, 0u);
}

TEST(Effects, VolumeCommands) {
    struct Case {
        const char* name;
        Cell cell;
        int16_t speed;
        int32_t volumeAfterRow;
    } cases[] = {
        {"C50 is held at 64", effectCell(effectSetVolume, 0x50), 4, 64},
        {"volume byte 65 slides on every tick", volumeCell(volumeCommand(volumeColumnSlideDown, 5)),
         4, 40 - 20},
        {"volume byte 85 slides on the row tick only",
         volumeCell(volumeCommand(volumeColumnFineDown, 5)), 4, 40 - 5},
        {"A0F slides down on the later ticks", effectCell(effectVolumeSlide, 0x0F), 3, 40 - 30},
    };
    for (const Case& c : cases) {
        ModuleDraft draft = oneChannel(c.speed);
        fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 1, volumeByte(40));
        fixture::cell(draft, 0, 1, 0) = c.cell;
        Player player(draft);
        // Two whole rows: the 5 of the plain slide counts on all 4 ticks for 20, the fine one
        // once, and A0F on 2 of 3 ticks for 30.
        player.tick(2 * c.speed);
        EXPECT_EQ(player.channel().volume, c.volumeAfterRow) << c.name;
    }
}

TEST(Effects, KeyOffWithAndWithoutAVolumeEnvelope) {
    // Without an envelope the key-off cuts the note on its tick.
    Player plain(noteThen(2, {keyOffNote, 0, 0, 0, 0}));
    plain.tick(2);
    EXPECT_GT(plain.voice().volume, 0);
    // The cut goes through volEnvVolume, and the channel keeps note 48 instead of the key-off
    // value.
    plain.tick();
    EXPECT_EQ(plain.channel().volEnvVolume, 0);
    EXPECT_EQ(plain.voice().volume, 0);
    EXPECT_EQ(plain.channel().note, 48);

    // With a sustained envelope it releases the sustain on that very tick.
    ModuleDraft draft = noteThen(2, effectCell(effectKeyOff, 0));
    fixture::InstrumentDraft& instrument = draft.instruments[0];
    instrument.volume.points = {{0, 64}, {2, 32}, {4, 0}};
    instrument.volume.type = envelopeOn | envelopeSustain;
    instrument.volume.sustain = 0;
    // The loader doubles the fadeout, so each tick from the release on takes 2000 from 65536.
    instrument.fadeout = 1000;
    Player enveloped(draft);
    enveloped.tick(2);
    EXPECT_EQ(enveloped.channel().volEnvVolume, 64);
    EXPECT_EQ(enveloped.channel().volEnvTick, 0);
    // The envelope value is read before its tick advances: at the release it is still 64 while the
    // tick moves to 1, and the next tick reads 48, halfway from 64 to 32.
    enveloped.tick();
    EXPECT_EQ(enveloped.channel().volEnvVolume, 64);
    EXPECT_EQ(enveloped.channel().volEnvTick, 1);
    EXPECT_EQ(enveloped.channel().fadeVolume, 65536 - 2000);
    enveloped.tick();
    EXPECT_EQ(enveloped.channel().volEnvVolume, 48);
    EXPECT_EQ(enveloped.channel().fadeVolume, 65536 - 4000);
}

TEST(Effects, InstrumentByteWithoutANoteResetsWithoutRestarting) {
    Player player(noteThen(1, {0, 1, 0, 0, 0}));
    player.tick();
    // Changed by hand to show what the instrument byte resets: the volume returns to 64, the
    // position stays.
    player.channel().volume = 10;
    player.voice().position = uint64_t{7} << 32;
    player.tick();
    EXPECT_EQ(player.channel().volume, 64);
    EXPECT_EQ(player.channel().fadeVolume, 65536);
    EXPECT_FALSE(player.channel().updateFlags & updRestart);
    EXPECT_EQ(player.voice().position, uint64_t{7} << 32);
}

TEST(Effects, NoteWithoutAnyInstrumentIsSilent) {
    ModuleDraft draft = oneChannel(1);
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 0);
    Player player(draft);
    player.tick();
    // The voice does get a sample, so the silence has to come from the volume.
    EXPECT_NE(player.voice().sample, nullptr);
    EXPECT_EQ(player.voice().volume, 0);
}

TEST(Effects, InstrumentPastTheCountPlaysTheEmptySample) {
    ModuleDraft draft = oneChannel(1);
    fixture::cell(draft, 0, 0, 0) = noteCell(note("C-4"), 5);
    Player player(draft);
    player.tick();
    EXPECT_EQ(player.voice().sample, &emptySample);
    // Channels number instruments from 0, so 5 is stored as 4 even though the module has only one.
    EXPECT_EQ(player.channel().instrument, 4);
}

}  // namespace
