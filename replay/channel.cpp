/*
 * Defines the channel table and turns a channel's instrument index and note into record pointers;
 * both outputs are set on either path, with empty records standing in.
 */
#include "replay/channel.h"

Channel channels[maxChannels];

void selectInstrument(const Song& song, const Channel& channel, const Instrument*& instrument,
                      const Sample*& sample) {
    if (channel.instrument < song.instrumentCount) {
        instrument = &song.instruments[channel.instrument];
        uint8_t s = instrument->sampleMap[channel.note];
        sample = s < maxSamplesPerInstrument ? instrument->samples[s] : &emptySample;
    } else {
        instrument = &emptyInstrument;
        sample = &emptySample;
    }
}
