/*
 * Steps the song through its rows. songTick runs processRow on tick 0 and processTick on the other
 * ticks. processRow hands each channel its cell through channelRow, which settles instrument,
 * note, period and volume before it passes the effect on. The way ahead goes through nextOrder and
 * nextRow: position effects or songTick's own advance set them during one row tick, and the next
 * row tick takes them up.
 */
#include "replay/row.h"

#include "audio/tempo.h"
#include "replay/channel.h"
#include "replay/channel_tick.h"
#include "replay/effects.h"
#include "replay/envelope.h"
#include "replay/pitch.h"

namespace {

// Cell notes 1..96 are notes; 255 is a key-off; anything else is no note.
bool isNote(uint8_t note) { return note >= 1 && note <= 96; }

// jumped is shared by the channels of one row, so a break after a position jump changes only the
// row. In a song long enough, B05 followed by D12 in a later channel leads to order 5, row 12; the
// other way round, the jump sets the row back to 0.
void songPositionEffect(Song& song, uint8_t effect, uint8_t parameter, bool& jumped) {
    if (effect == effectPositionJump) {
        song.nextRow = 0;
        song.nextOrder = parameter < song.songLength ? parameter : 0;
        jumped = true;
    } else if (effect == effectPatternBreak) {
        // The parameter holds two decimal digits: 0x32 means row 32, while 0x64 gives 64, which is
        // past 63 and becomes 0.
        int32_t row = 10 * (parameter >> 4) + (parameter & 15);
        song.nextRow = row > 63 ? 0 : row;
        if (!jumped) {
            song.nextOrder = song.order + 1;
        }
        if (song.nextOrder >= song.songLength) {
            song.nextOrder = 0;
        }
    } else if (effect == effectSpeed) {
        // 0x06 sets 6 ticks per row, 0x7D a tempo of 125.
        if (parameter < 32) {
            song.speed = parameter;
        } else {
            audioSetBpm(song, parameter);
        }
    }
}

// The row tick of one channel with its cell.
void channelRow(Song& song, Channel& channel, const Cell& cell, bool& jumped) {
    uint8_t effect = cell.effect;
    // A tone portamento slides the sounding note, so its row keeps the channel's instrument, note
    // and period; a new note sets notePeriod but leaves period alone.
    bool portaRow =
        effect == effectTonePorta || effect == effectTonePortaSlide || cell.volume >= 0xF0;
    if (cell.instrument != 0 && !portaRow) {
        channel.instrument = static_cast<uint8_t>(cell.instrument - 1);
    }
    if (isNote(cell.note) && !portaRow) {
        channel.note = static_cast<uint8_t>(cell.note - 1);
    }
    const Instrument* instrument;
    const Sample* sample;
    selectInstrument(song, channel, instrument, sample);
    // A tremolo that ends leaves the volume where its last tick put it.
    if (channel.lastEffect == effectTremolo && effect != effectTremolo) {
        channel.volume += channel.volumeDelta;
    }
    channel.updateFlags = 0;
    channel.lastEffect = effect;
    channel.volumeDelta = 0;
    if (isNote(cell.note)) {
        // Both note bases differ by one: cell note 49 with relativeNote 12 becomes real note 60.
        channel.realNote = static_cast<uint8_t>(cell.note + sample->relativeNote - 1);
        channel.notePeriod = notePeriod(song, channel.realNote, sample->finetune);
        if (!portaRow) {
            channel.period = channel.notePeriod;
        }
        channel.updateFlags = updRestart;
    }
    channel.periodDelta = 0;
    channel.updateFlags |= updFrequency | updVolume;
    if (cell.instrument != 0) {
        instrumentReset(channel, *sample);
    }
    // Comes after the instrument reset, so that the volume column acts on top of it.
    if (cell.volume != 0) {
        volumeColumnRow(channel, cell.volume);
    }
    if (cell.note == keyOffNote || effect == effectKeyOff) {
        channel.keyReleased = 1;
    }
    // The effect goes in as a callback for channelTick to run. It captures by reference, so it
    // must not be kept beyond this call.
    channelTick(song, channel, *instrument, sample, [&] {
        if (effect == effectPositionJump || effect == effectPatternBreak || effect == effectSpeed) {
            songPositionEffect(song, effect, cell.parameter, jumped);
        } else {
            effectRow(song, channel, *sample, *instrument, effect, cell.parameter);
        }
    });
}

}  // namespace

void songTick(Song& song) {
    if (song.tick == 0) {
        if (song.nextOrder >= 0) {
            song.order = song.nextOrder;
        }
        if (song.nextRow >= 0) {
            song.row = song.nextRow;
        }
        // A break to a row that this pattern does not have starts it at row 0.
        if (song.row >= currentPattern(song).rows) {
            song.row = 0;
        }
        processRow(song);
        // Still -1 means that no jump or break ran in this row, as both set nextRow.
        if (song.nextRow == -1) {
            song.nextRow = song.row + 1;
            if (song.nextRow >= currentPattern(song).rows) {
                song.nextOrder = song.order + 1;
                if (song.nextOrder >= song.songLength) {
                    song.nextOrder = song.restartOrder;
                    // A restart order past the song (a one-order song) starts over at 0.
                    if (song.nextOrder >= song.songLength || song.nextOrder < 0) {
                        song.nextOrder = 0;
                    }
                }
                song.nextRow = 0;
            }
        }
    } else {
        processTick(song);
    }
    song.tick += 1;
    if (song.tick >= song.speed) {
        song.tick = 0;
    }
}

void processRow(Song& song) {
    // Cleared before the cell check, so that a pattern without cells still moves on row by row.
    song.nextRow = -1;
    song.nextOrder = -1;
    bool jumped = false;
    const Cell* cell = currentRowCells(song);
    if (cell == nullptr) {
        return;
    }
    for (int32_t k = 0; k < song.channelCount; ++k, ++cell) {
        channelRow(song, channels[k], *cell, jumped);
    }
}
