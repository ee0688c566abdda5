// The channel record: the replay state of one track of the song and its
// binding to the mixer voice that sounds it.
#pragma once

#include <cstdint>

#include "replay/song.h"

struct Voice;

// What voiceUpdate must refresh this tick (Channel::updateFlags).
constexpr uint8_t updFrequency = 1;
constexpr uint8_t updVolume = 2;
constexpr uint8_t updPanning = 4;
constexpr uint8_t updRestart = 8;  // start the sample from the voice's start offset
constexpr uint8_t updStop = 0x20;  // silence the voice

struct Channel {
    uint8_t note;          // last note taken, 0-based (0..95)
    uint8_t updateFlags;   // upd* bits, cleared at the start of every tick
    Voice* voice;          // the voice of this channel
    int32_t voiceIndex;    // number of the channel and of its voice
    int32_t period;        // current period; slides act on it
    int32_t volume;        // 0..64
    int32_t panning;       // 0..255, 128 = centre
    int32_t volumeDelta;   // this tick's volume offset (tremolo, tremor)
    int32_t periodDelta;   // this tick's period offset (vibrato, arpeggio, auto-vibrato)
    int32_t volEnvTick;    // volume envelope position in ticks
    int32_t volEnvPoint;   // next volume envelope point to reach
    int32_t volEnvFx;      // volume envelope value, 16.16
    int32_t volEnvVolume;  // volume envelope output 0..64
    int32_t volEnvStep;    // 16.16 increment per tick of the current segment
    uint8_t volEnvDone;    // the volume envelope reached its last point
    int32_t panEnvTick, panEnvPoint, panEnvFx;
    int32_t panEnvPanning;  // panning envelope output 0..64, 32 = centre
    int32_t panEnvStep;
    uint8_t panEnvDone;
    int32_t fadeVolume;    // 65536 = full, 0 = silent
    int32_t autoVibPos;    // auto-vibrato position 0..255
    int32_t autoVibSweep;  // auto-vibrato sweep counter
    uint8_t keyReleased;   // key off seen: sustain released, fade-out running
    uint8_t instrument;    // current instrument, 0-based
    uint8_t realNote;      // note + the sample's relative note, 8-bit
    int32_t notePeriod;    // period of the last note; the tone portamento target source
    uint8_t lastEffect;    // effect number of the previous row
    int32_t offsetMemory;  // last nonzero sample offset parameter
    uint8_t portaDownMemory, portaUpMemory;
    uint8_t xfineDownMemory, xfineUpMemory;
    uint8_t volumeSlideMemory;   // effects 5, 6 and A
    uint8_t panningSlideMemory;  // effect P
    uint8_t retrigVolumeMode, retrigInterval;
    int32_t portaTarget;  // tone portamento target period
    uint8_t portaSpeed;
    int8_t vibratoPos;  // -32..31
    uint8_t vibratoSpeed, vibratoDepth;
    int8_t tremoloPos;  // -32..31
    uint8_t tremoloSpeed, tremoloDepth;
    uint8_t tremorCount;  // tremor tick counter, runs across rows
    uint8_t tremorOn, tremorOff;
};

constexpr int32_t maxChannels = 32;

// The channel table; channel k is bound to voice k.
extern Channel channels[maxChannels];

// The channel's instrument and sample: its instrument record when the index
// is below instrumentCount (the sample its map names for the note, or
// emptySample for a number of 16 or more), else emptyInstrument/emptySample.
void selectInstrument(const Song& song, const Channel& channel, const Instrument*& instrument,
                      const Sample*& sample);
