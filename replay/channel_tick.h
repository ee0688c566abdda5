// What every tick does for a channel around the tick's own actions, the row
// tick and the later ticks alike.
#pragma once

#include "audio/voice_update.h"
#include "replay/channel.h"
#include "replay/envelope.h"
#include "replay/song.h"

// The envelopes and the fade-out, then the tick's actions (the volume column
// and the effect), then the auto-vibrato and, always last, the voice update.
template <typename Actions>
void channelTick(Song& song, Channel& channel, const Instrument& instrument, const Sample* sample,
                 Actions actions) {
    envelopesStep(channel, instrument);
    fadeOutStep(channel, instrument);
    actions();
    autoVibratoStep(channel, instrument);
    voiceUpdate(channel, sample, song);
}
