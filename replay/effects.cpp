#include "replay/effects.h"

#include <cmath>

#include "audio/voice.h"
#include "replay/channel_tick.h"
#include "replay/envelope.h"
#include "replay/pitch.h"

namespace {

// pi / 64, as the single-precision constant it is kept in.
constexpr float oscillatorScale = 0.049087375f;

// The top of a channel's and the song's volume.
constexpr int32_t topVolume = 64;
// The lowest period 1xx slides up to.
constexpr int32_t lowestPeriod = 56;

// The sign of the wave is dropped, so callers take the direction from the position's sign.
// Position 0 gives 0, and 16 falls a hair short of the peak, so the cast truncates it to 255.
int32_t sineWave(int32_t position) {
    return static_cast<int32_t>(
        std::fabs(std::sin(2 * static_cast<double>(oscillatorScale) * position)) * 256);
}

// The vibrato's and the tremolo's position moves on by the speed, round the
// 64 steps of their wave, -32..31.
void oscillatorStep(int8_t& position, uint8_t speed) {
    // Summed in 32 bits so that the wrap is tested before narrowing: 28 + 8 = 36 becomes -28. One
    // subtraction is enough because the speeds stored here are nibbles, 15 at most.
    int32_t moved = position + speed;
    if (moved > 31) {
        moved -= 64;
    }
    position = static_cast<int8_t>(moved);
}

// A slide by a parameter's two nibbles: a nonzero x raises the value by x,
// at most to highest; otherwise a nonzero y lowers it by y, not below 0.
void slideByNibbles(int32_t& value, uint8_t parameter, int32_t highest) {
    // x wins when both nibbles are set: 0x35 raises by 3 and ignores the 5.
    if (parameter >> 4) {
        value += parameter >> 4;
        if (value > highest) {
            value = highest;
        }
    } else if (parameter & 15) {
        value -= parameter & 15;
        if (value < 0) {
            value = 0;
        }
    }
}

// Works from the memory, not the row's parameter, because effects 5, 6 and A share it; effectRow
// must have stored it first.
void volumeSlide(Channel& channel) {
    slideByNibbles(channel.volume, channel.volumeSlideMemory, topVolume);
    channel.updateFlags |= updVolume;
}

// Only the upper bound needs a check, since the callers pass a nibble, which cannot be negative.
void volumeUp(Channel& channel, int32_t amount) {
    channel.volume += amount;
    if (channel.volume > topVolume) {
        channel.volume = topVolume;
    }
    channel.updateFlags |= updVolume;
}

void volumeDown(Channel& channel, int32_t amount) {
    channel.volume -= amount;
    if (channel.volume < 0) {
        channel.volume = 0;
    }
    channel.updateFlags |= updVolume;
}

// The offset is taken before the position moves, so this tick sounds the current position and the
// next tick the new one.
void vibratoStep(Channel& channel) {
    vibratoApply(channel);
    oscillatorStep(channel.vibratoPos, channel.vibratoSpeed);
}

// 0xy on the later ticks; 000 is no arpeggio.
void arpeggioTick(const Song& song, Channel& channel, const Sample& sample, uint8_t parameter,
                  int32_t tick) {
    if (parameter == 0) {
        return;
    }
    int32_t k = 0;
    // The chord cycles by tick: for 0x47 ticks 1, 2 and 3 use 4, 7 and 0 semitones above the note.
    switch (tick % 3) {
        case 1:
            k = parameter >> 4;
            break;
        case 2:
            k = parameter & 15;
            break;
        default:
            break;
    }
    if (song.songFlags & linearFrequencies) {
        channel.periodDelta = 64 * k;
    } else {
        // The size of a semitone in Amiga periods depends on the note, so the offset is the
        // difference of two looked-up periods at the same finetune.
        channel.periodDelta =
            amigaPeriod(static_cast<uint8_t>(channel.realNote + k), sample.finetune) -
            amigaPeriod(channel.realNote, sample.finetune);
    }
    // Raised also when k is 0, because the voice must be brought back from the previous tick's
    // pitch to the plain note.
    channel.updateFlags |= updFrequency;
}

// R's volume modes x: the volume becomes volume x multiply / divide + add,
// held to 0..topVolume. Mode 0 leaves it as it is, unclamped.
struct RetrigVolumeMode {
    int32_t multiply, divide, add;
};
// Indexed directly by the mode nibble. Entry 0 only fills its place, as multiRetrigTick skips mode
// 0; mode 8 changes nothing either but still passes through the clamp.
constexpr RetrigVolumeMode retrigVolumeModes[16] = {
    {1, 1, 0}, {1, 1, -1}, {1, 1, -2}, {1, 1, -4}, {1, 1, -8}, {1, 1, -16}, {2, 3, 0}, {1, 2, 0},
    {1, 1, 0}, {1, 1, 1},  {1, 1, 2},  {1, 1, 4},  {1, 1, 8},  {1, 1, 16},  {3, 2, 0}, {2, 1, 0},
};

void multiRetrigTick(Channel& channel) {
    const uint8_t mode = channel.retrigVolumeMode;
    if (mode >= 1 && mode <= 15) {
        const RetrigVolumeMode& change = retrigVolumeModes[mode];
        // Multiplying first keeps the fraction until the one division: volume 50 in mode 6 gives
        // 100 / 3 = 33. In mode 14 it gives 75, which the next line holds to 64.
        const int32_t v = channel.volume * change.multiply / change.divide + change.add;
        channel.volume = v < 0 ? 0 : (v > topVolume ? topVolume : v);
        channel.updateFlags |= updVolume;
    }
    // The sample restarts in mode 0 too; the mode decides only about the volume.
    channel.updateFlags |= updRestart;
}

// The volume column's panning slides move the panning with no limit, so it
// can leave 0..255; the voice update's panning law clamps what it makes.
void panningNudge(Channel& channel, int32_t amount) {
    channel.panning += amount;
    channel.updateFlags |= updPanning;
}

// The volume column's commands that act alike on the row and on every later
// tick: the volume slides, the panning slides and the vibrato's depth. False
// for the others, which leave the channel as it is.
bool volumeColumnShared(Channel& channel, uint8_t command, uint8_t y) {
    switch (command) {
        case volumeColumnSlideDown:
            volumeDown(channel, y);
            return true;
        case volumeColumnSlideUp:
            volumeUp(channel, y);
            return true;
        case volumeColumnVibrato:
            channel.vibratoDepth = y;
            return true;
        case volumeColumnPanLeft:
            panningNudge(channel, -y);
            return true;
        case volumeColumnPanRight:
            panningNudge(channel, y);
            return true;
        default:
            return false;
    }
}

// The later ticks: the shared commands again, then the vibrato's and the tone
// portamento's step.
void volumeColumnTick(Channel& channel, uint8_t volumeByte) {
    const uint8_t command = volumeByte >> 4;
    volumeColumnShared(channel, command, volumeByte & 15);
    if (command == volumeColumnVibrato) {
        vibratoStep(channel);
    } else if (command == volumeColumnTonePorta) {
        tonePortaStep(channel);
    }
}

// 1xx and 2xx on the later ticks: the period moves by 4 x the memory, and
// the vibrato's offset is dropped. Up it is held at lowestPeriod at the least; down it
// has no limit.
void portaUpTick(Channel& channel) {
    // A memory of 2 takes period 60 to 52, which is then held at 56.
    channel.period -= 4 * channel.portaUpMemory;
    if (channel.period < lowestPeriod) {
        channel.period = lowestPeriod;
    }
    channel.periodDelta = 0;
    channel.updateFlags |= updFrequency;
}

void portaDownTick(Channel& channel) {
    channel.period += 4 * channel.portaDownMemory;
    channel.periodDelta = 0;
    channel.updateFlags |= updFrequency;
}

// processTick has already cleared the offset, so what is dropped here is one the volume column's
// vibrato made earlier in the same tick. The volume column's own portamento calls tonePortaStep
// directly and keeps it.
void tonePortaTick(Channel& channel) {
    channel.periodDelta = 0;
    tonePortaStep(channel);
}

void panningSlideTick(Channel& channel) {
    // Only the side the slide moves towards is clamped: a panning that nudges took to 260 goes
    // down by 2 to 258, not to 255.
    slideByNibbles(channel.panning, channel.panningSlideMemory, 255);
    channel.updateFlags |= updPanning;
}

// Runs after the volume column's action. Only the arpeggio reads the parameter itself; the others
// rely on the memories effectRow filled on the row tick, so a zero parameter continues with the
// last values.
void effectTick(Song& song, Channel& channel, const Sample& sample, uint8_t effect,
                uint8_t parameter) {
    int32_t tick = song.tick;
    switch (effect) {
        case effectArpeggio:
            return arpeggioTick(song, channel, sample, parameter, tick);
        case effectPortaUp:
            return portaUpTick(channel);
        case effectPortaDown:
            return portaDownTick(channel);
        case effectTonePorta:
            return tonePortaTick(channel);
        case effectVibrato:
            return vibratoStep(channel);
        case effectTonePortaSlide:
            tonePortaTick(channel);
            return volumeSlide(channel);
        case effectVibratoSlide:
            vibratoStep(channel);
            return volumeSlide(channel);
        case effectTremolo:
            return tremoloStep(channel);
        case effectVolumeSlide:
            return volumeSlide(channel);
        case effectGlobalVolumeSlide:
            // The song's volume is shared, so two channels with this effect in the same row move
            // it twice per tick.
            return slideByNibbles(song.globalVolume, song.globalVolumeSlide, topVolume);
        case effectPanningSlide:
            return panningSlideTick(channel);
        case effectMultiRetrig:
            // An interval of 0 turns retriggering off and must be tested first, or the remainder
            // would divide by zero. An interval of 3 fires on ticks 3, 6 and so on.
            if (channel.retrigInterval != 0 && tick % channel.retrigInterval == 0) {
                multiRetrigTick(channel);
            }
            return;
        case effectTremor:
            return tremorStep(channel);
        default:
            return;
    }
}

// Keeps a nonzero parameter in an effect's memory: a zero one repeats the last.
template <typename Memory>
void keepNonzero(Memory& memory, uint8_t parameter) {
    if (parameter != 0) {
        memory = parameter;
    }
}

// The row tick of the tone portaments (3 and 5): the note is the new
// target, and neither the pitch jumps nor the voice restarts.
void tonePortaRow(Channel& channel) {
    channel.portaTarget = channel.notePeriod;
    // This can take back only flags that are already raised, so the note's own handling has to set
    // them before the effect runs.
    channel.updateFlags &= ~(updFrequency | updRestart);
}

// Speed and depth are remembered separately: 0x40 sets speed 4 and keeps the depth. The position
// stays where it is, since only vibratoStep moves it.
void vibratoRow(Channel& channel, uint8_t x, uint8_t y) {
    keepNonzero(channel.vibratoSpeed, x);
    keepNonzero(channel.vibratoDepth, y);
    vibratoApply(channel);
}

// Only the memories change on the row tick; the volume offset begins with tremoloStep on the later
// ticks.
void tremoloRow(Channel& channel, uint8_t x, uint8_t y) {
    keepNonzero(channel.tremoloSpeed, x);
    keepNonzero(channel.tremoloDepth, y);
}

void setPanning(Channel& channel, uint8_t parameter) {
    channel.panning = parameter;
    channel.updateFlags |= updPanning;
}

// C and G: the channel's or the song's volume, at most topVolume.
void setVolume(Channel& channel, int32_t& volume, uint8_t parameter) {
    volume = parameter > topVolume ? topVolume : parameter;
    channel.updateFlags |= updVolume;
}

// An offset inside the sample's frames starts the next restart there; one
// past them silences the voice instead of restarting it.
void sampleOffsetRow(Channel& channel, const Sample& sample, uint8_t parameter) {
    keepNonzero(channel.offsetMemory, parameter);
    // The parameter counts blocks of 256 frames: 0x10 means frame 4096.
    uint32_t offset = static_cast<uint32_t>(channel.offsetMemory * 256);
    // The end of the loop counts as the sample's end, and an offset equal to it is already past:
    // with 4096 frames, 0x10 silences the voice.
    if (offset < sample.loopStart + sample.loopLength) {
        // This only stores the start position; it takes effect through updRestart, which is not
        // raised here.
        channel.voice->startOffset = offset;
    } else {
        channel.updateFlags &= ~updRestart;
        channel.updateFlags |= updStop;
    }
}

void envelopePositionRow(Channel& channel, const Instrument& instrument, uint8_t parameter) {
    // The volume envelope's switch alone decides whether the position is set.
    if (instrument.volType & envelopeOn) {
        setEnvelopePosition(channel, instrument, parameter);
    }
}

void panningSlideRow(Channel& channel, uint8_t parameter) {
    if (parameter != 0) {
        channel.panningSlideMemory = parameter;
        channel.updateFlags |= updPanning;
    }
}

void multiRetrigRow(Channel& channel, uint8_t x, uint8_t y) {
    // Both nibbles are stored together, unlike the vibrato's: 0x03 also resets the mode to 0, and
    // 0x60 sets the interval to 0, which stops the retriggering.
    if (x != 0 || y != 0) {
        channel.retrigVolumeMode = x;
        channel.retrigInterval = y;
    }
}

void tremorRow(Channel& channel, uint8_t x, uint8_t y) {
    if (x != 0 || y != 0) {
        // Each nibble counts one tick less than its phase lasts: 0x21 gives 3 ticks on and 2 off,
        // so neither phase can be empty once set.
        channel.tremorOn = static_cast<uint8_t>(x + 1);
        channel.tremorOff = static_cast<uint8_t>(y + 1);
    }
    // The row tick is itself a tick of the cycle, so it is counted here and not left to
    // effectTick.
    tremorStep(channel);
}

// X1y moves the period up by y (or the last y), X2y down; other x nothing.
void extraFinePortaRow(Channel& channel, uint8_t x, uint8_t y) {
    if (x == 1) {
        keepNonzero(channel.xfineUpMemory, y);
        // Moves by y itself, a quarter of the unit 1xx uses: a y of 3 takes 3 off the period,
        // where 1xx with 3 takes 12.
        channel.period -= channel.xfineUpMemory;
    } else if (x == 2) {
        keepNonzero(channel.xfineDownMemory, y);
        channel.period += channel.xfineDownMemory;
    }
}

}  // namespace

void volumeColumnRow(Channel& channel, uint8_t volumeByte) {
    uint8_t y = volumeByte & 15;
    if (volumeByte >= 0x10 && volumeByte <= 0x50) {
        channel.volume = volumeByte - 0x10;
        channel.updateFlags |= updVolume;
        return;
    }
    const uint8_t command = volumeByte >> 4;
    if (volumeColumnShared(channel, command, y)) {
        return;
    }
    switch (command) {
        case volumeColumnFineDown:
            volumeDown(channel, y);
            break;
        case volumeColumnFineUp:
            volumeUp(channel, y);
            break;
        case volumeColumnVibratoSpeed:
            channel.vibratoSpeed = y;
            break;
        case volumeColumnSetPanning:
            channel.panning = 16 * y;
            channel.updateFlags |= updPanning;
            break;
        case volumeColumnTonePorta:
            if (y != 0) {
                channel.portaSpeed = static_cast<uint8_t>(16 * y);
            }
            channel.portaTarget = channel.notePeriod;
            channel.updateFlags &= ~updRestart;
            break;
        default:
            break;
    }
}

// Mostly prepares what effectTick repeats. The arpeggio has no case here, so it adds no offset on
// the row tick.
void effectRow(Song& song, Channel& channel, const Sample& sample, const Instrument& instrument,
               uint8_t effect, uint8_t parameter) {
    uint8_t x = parameter >> 4;
    uint8_t y = parameter & 15;
    switch (effect) {
        case effectPortaUp:
            return keepNonzero(channel.portaUpMemory, parameter);
        case effectPortaDown:
            return keepNonzero(channel.portaDownMemory, parameter);
        case effectTonePorta:
            keepNonzero(channel.portaSpeed, parameter);
            return tonePortaRow(channel);
        case effectVibrato:
            return vibratoRow(channel, x, y);
        case effectTonePortaSlide:
            // The parameter of 5 belongs to the volume slide; the portamento goes on with the
            // speed already in portaSpeed.
            keepNonzero(channel.volumeSlideMemory, parameter);
            return tonePortaRow(channel);
        case effectVibratoSlide:
            keepNonzero(channel.volumeSlideMemory, parameter);
            return vibratoApply(channel);
        case effectTremolo:
            return tremoloRow(channel, x, y);
        case effectSetPanning:
            return setPanning(channel, parameter);
        case effectSampleOffset:
            return sampleOffsetRow(channel, sample, parameter);
        case effectVolumeSlide:
            return keepNonzero(channel.volumeSlideMemory, parameter);
        case effectSetVolume:
            return setVolume(channel, channel.volume, parameter);
        case effectGlobalVolume:
            return setVolume(channel, song.globalVolume, parameter);
        case effectGlobalVolumeSlide:
            return keepNonzero(song.globalVolumeSlide, parameter);
        case effectEnvelopePosition:
            return envelopePositionRow(channel, instrument, parameter);
        case effectPanningSlide:
            return panningSlideRow(channel, parameter);
        case effectMultiRetrig:
            return multiRetrigRow(channel, x, y);
        case effectTremor:
            return tremorRow(channel, x, y);
        case effectExtraFinePorta:
            return extraFinePortaRow(channel, x, y);
        default:
            return;
    }
}

void processTick(Song& song) {
    const Cell* cell = currentRowCells(song);
    // Without a row the whole tick is skipped, envelopes, fade-out and voice updates included.
    if (cell == nullptr) {
        return;
    }
    // Cells lie one per channel in channel order, so both advance together. channelCount must not
    // exceed maxChannels, as the table is indexed unchecked.
    for (int32_t k = 0; k < song.channelCount; ++k, ++cell) {
        Channel& channel = channels[k];
        const Instrument* instrument;
        const Sample* sample;
        selectInstrument(song, channel, instrument, sample);
        // The offsets last one tick and are rebuilt by whichever effect is active; left standing,
        // they would keep the pitch or volume bent after the effect ends. The flags are cleared
        // before channelTick because its voice update reads them.
        channel.volumeDelta = 0;
        channel.periodDelta = 0;
        channel.updateFlags = 0;
        channelTick(song, channel, *instrument, sample, [&] {
            // The volume column goes first, so where both columns write the same offset the
            // effect's value is the one that stays.
            volumeColumnTick(channel, cell->volume);
            effectTick(song, channel, *sample, cell->effect, cell->parameter);
        });
    }
}

// Moves by 4 x the speed from either side and stops exactly on the target: from 1000 towards 1010
// at speed 4 the step reaches 1016 and is set back to 1010. At the target the period stays put.
void tonePortaStep(Channel& channel) {
    if (channel.period < channel.portaTarget) {
        channel.period += 4 * channel.portaSpeed;
        if (channel.period > channel.portaTarget) {
            channel.period = channel.portaTarget;
        }
    } else if (channel.period > channel.portaTarget) {
        channel.period -= 4 * channel.portaSpeed;
        if (channel.period < channel.portaTarget) {
            channel.period = channel.portaTarget;
        }
    }
    channel.updateFlags |= updFrequency;
}

void vibratoApply(Channel& channel) {
    int32_t w = sineWave(channel.vibratoPos);
    // The mask rounds down to a multiple of 4: depth 8 at position 16 gives 2040 >> 5 = 63, then
    // 60. The first half of the wave lowers the period, the second raises it.
    int32_t d = ((channel.vibratoDepth * w) >> 5) & ~3;
    channel.periodDelta = channel.vibratoPos >= 0 ? -d : d;
    channel.updateFlags |= updFrequency;
}

void tremoloStep(Channel& channel) {
    int32_t w = sineWave(channel.tremoloPos);
    // Depth 8 at position 16 gives 2040 >> 6 = 31. On a volume of 40 that would pass 64, so the
    // offset is cut to 24; the other half is cut so that the sum stays at 0 or above. The
    // channel's own volume is untouched.
    int32_t delta = (channel.tremoloDepth * w) >> 6;
    if (channel.tremoloPos >= 0) {
        if (channel.volume + delta > topVolume) {
            delta = topVolume - channel.volume;
        }
    } else {
        if (delta > channel.volume) {
            delta = channel.volume;
        }
        delta = -delta;
    }
    channel.volumeDelta = delta;
    oscillatorStep(channel.tremoloPos, channel.tremoloSpeed);
    channel.updateFlags |= updVolume;
}

void tremorStep(Channel& channel) {
    // With 3 ticks on and 2 off, counts 0 to 2 sound and 3 and 4 are silent. The offset cancels
    // the volume for the tick without losing it.
    if (channel.tremorCount >= channel.tremorOn) {
        channel.volumeDelta = -channel.volume;
    }
    channel.tremorCount = static_cast<uint8_t>(channel.tremorCount + 1);
    // At or past the cycle's end: a later T with a shorter cycle than the
    // count already reached starts it over instead of counting on to 255.
    if (channel.tremorCount >= channel.tremorOn + channel.tremorOff) {
        channel.tremorCount = 0;
    }
    channel.updateFlags |= updVolume;
}
