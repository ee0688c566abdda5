// In the replay's library (invtro_replay), not the mixer's: it reads the
// channel and the song. The voice update: a channel's period, volume,
// envelopes, fade-out and panning turned into its voice's step and side
// volumes, with restart and stop.
#pragma once

#include "replay/channel.h"
#include "replay/song.h"

// Applies the channel's updateFlags to its voice; sample is the one a
// restart starts.
void voiceUpdate(Channel& channel, const Sample* sample, const Song& song);

// The frequency in Hz of a period (with its vibrato or arpeggio delta) under
// the linear rule, before the 100 Hz floor.
int32_t linearFrequency(int32_t period, int32_t periodDelta);
