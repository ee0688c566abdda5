// The instrument-driven parts of a channel's sound: the reset when a cell
// names an instrument, the volume and panning envelopes with sustain and
// loop, and the instrument auto-vibrato.
#pragma once

#include <cstdint>

#include "replay/channel.h"
#include "replay/song.h"

// One envelope of an instrument, as envelopeStep reads it.
struct EnvelopeShape {
    const EnvelopePoint* points;
    uint8_t pointCount;
    uint8_t type;
    uint8_t sustain;
    uint8_t loopStart;
    uint8_t loopEnd;
};

// The channel's running state of one envelope.
struct EnvelopeState {
    int32_t& tick;
    int32_t& point;
    int32_t& fx;
    int32_t& output;
    int32_t& step;
    uint8_t& done;
};

EnvelopeShape volumeEnvelope(const Instrument& instrument);
EnvelopeShape panningEnvelope(const Instrument& instrument);
EnvelopeState volumeEnvelopeState(Channel& channel);
EnvelopeState panningEnvelopeState(Channel& channel);

// Volume, panning, envelopes, fade-out and the oscillators back to the
// sample's start values; the voice is not restarted.
void instrumentReset(Channel& channel, const Sample& sample);
// One tick of an envelope; raises updateFlag in the channel.
void envelopeStep(Channel& channel, const EnvelopeShape& shape, const EnvelopeState& state,
                  uint8_t updateFlag);
// Effect L: the volume envelope to tick position.
void setEnvelopePosition(Channel& channel, const Instrument& instrument, int32_t position);
// The instrument auto-vibrato, added to periodDelta; raises updFrequency.
void autoVibratoStep(Channel& channel, const Instrument& instrument);
// Both envelopes' tick: each one steps while it is on and not done; without
// a volume envelope a key-off cuts the note.
void envelopesStep(Channel& channel, const Instrument& instrument);
// After a key-off, once per tick: the fade-out volume falls by the
// instrument's fade-out, not below 0, and the voice's volume is refreshed.
void fadeOutStep(Channel& channel, const Instrument& instrument);
