// In the replay's library (invtro_replay), as voice_update.h says.
#include "audio/voice_update.h"

#include <cmath>
#include <cstdlib>

#include "audio/output.h"
#include "audio/voice.h"
#include "base/arith.h"

namespace {

// 255 / 2^35, which single precision holds exactly.
constexpr float volumeScale = 7.4214768e-9f;
// 1 / 768, as the single-precision constant it is kept in.
constexpr float linearOctave = 0.0013020834f;

// A higher panning favours the left: volume 200 at panning 64 gives 50 left and 149 right, both
// truncated.
void sideVolumes(Voice& voice) {
    voice.targetLeft = static_cast<uint8_t>(voice.volume * voice.panning / 255);
    voice.targetRight = static_cast<uint8_t>(voice.volume * (255 - voice.panning) / 255);
}

}  // namespace

// A period of 4608 gives 8363 Hz and each 768 less doubles it: with no delta, 3840 gives 16726.
int32_t linearFrequency(int32_t period, int32_t periodDelta) {
    double exponent = (4608.0 - period + periodDelta) * static_cast<double>(linearOctave);
    return truncToInt32(8363.0 * std::pow(2.0, exponent));
}

void voiceUpdate(Channel& channel, const Sample* sample, const Song& song) {
    int32_t x = wrapAdd(channel.period, channel.periodDelta);
    // Cleared before the flags are copied, so a zero period keeps the voice's old step and never
    // reaches the division below.
    if (x == 0) {
        channel.updateFlags &= ~updFrequency;
    }
    uint8_t flags = channel.updateFlags;
    Voice& voice = *channel.voice;
    if (flags & updRestart) {
        Voice& restarted = voices[channel.voiceIndex];
        restarted.sample = sample;
        // An offset at or past the loop's end falls back to the sample's start. Clearing it after
        // use makes it serve one restart only.
        if (restarted.startOffset >= sample->loopStart + sample->loopLength) {
            restarted.startOffset = 0;
        }
        restarted.position = uint64_t{restarted.startOffset} << 32;
        restarted.startOffset = 0;
        restarted.direction = voiceForward;
    }
    if (flags & updVolume) {
        // A product of 2^35 gives 255, and half of that gives 127.
        double product = static_cast<double>(channel.volume + channel.volumeDelta) *
                         channel.volEnvVolume * channel.fadeVolume * song.globalVolume;
        voice.volume = truncToInt32(product * static_cast<double>(volumeScale));
        sideVolumes(voice);
    }
    if (flags & updPanning) {
        // In 64 bits: the volume-column slides leave the channel's panning
        // unbounded, and an envelope of the file's own values can be large.
        int64_t p = channel.panning;
        int64_t a = p < 128 ? 128 - p : p - 128;
        // An envelope value of 32 is neutral, and its pull weakens toward the sides: panning 192
        // has k = 2, so an envelope of 48 moves it to 224.
        int64_t k = (128 - a) / 32;
        int64_t panning = p + k * (int64_t{channel.panEnvPanning} - 32);
        voice.panning = panning < 0 ? 0 : (panning > 255 ? 255 : static_cast<int32_t>(panning));
        sideVolumes(voice);
    }
    if (flags & updFrequency) {
        int32_t frequency;
        if (song.songFlags & linearFrequencies) {
            frequency = linearFrequency(channel.period, channel.periodDelta);
        } else {
            frequency = 14317056 / x;
        }
        // The floor also catches negative results, from a negative period or an out-of-range
        // conversion, before the unsigned cast.
        if (frequency < 100) {
            frequency = 100;
        }
        uint32_t f = static_cast<uint32_t>(frequency);
        uint32_t rate = static_cast<uint32_t>(audioOutput.rate);
        // Fixed point with 32 fraction bits: 66150 Hz at rate 44100 gives 1 whole frame and a
        // fraction of 2^31. The rate must not be zero.
        voice.step = uint64_t{f / rate} << 32 | ((uint64_t{f % rate} << 32) / rate);
    }
    // Last, so that a stop wins over a restart of the same voice.
    if (flags & updStop) {
        voice.position = 0;
        voice.sample = nullptr;
        voice.startOffset = 0;
    }
}
