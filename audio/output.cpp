/*
 * Derives the ring sizes and ramp constants from the output rate and resets the voices, allocating
 * nothing.
 */
#include "audio/output.h"

#include "audio/voice.h"

AudioOutput audioOutput = {};

void audioConfigure(int32_t rate) {
    AudioOutput& out = audioOutput;
    out.rate = rate;
    out.invRate = static_cast<float>(1.0 / rate);
    BlockRing& ring = out.ring;
    // At 44100 Hz, 882 rounds up to 884 frames, giving 88400 ring frames in 100 blocks.
    ring.blockFrames = (rate * 20 / 1000 + 3) & ~3;
    ring.ringFrames = (bufferMs / 20) * ring.blockFrames * 2;
    ring.blockCount = ring.ringFrames / ring.blockFrames;
    out.rampLength = rate * 128 / outputRate;
    out.invRampLength = static_cast<float>(1.0 / out.rampLength);
    for (Voice& voice : voices) {
        voice = Voice{};
        voice.step = uint64_t{1} << 32;
    }
}
