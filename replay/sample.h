// A layer of its own (sample), under the mixer and the replay, not replay/'s.
// A sample of the song: signed 16-bit frames with their loop, as the loader
// reads them and the mixer plays them. A record only, so that the mixer can
// read samples without the rest of the song.
#pragma once

#include <cstdint>

// Sample loop modes.
constexpr uint8_t loopNone = 1;
constexpr uint8_t loopForward = 2;
constexpr uint8_t loopPingPong = 4;

struct Sample {
    int16_t* data;    // length frames + 8 spare; a zero frame lies before it; null when length is 0
    uint32_t length;  // frames
    uint32_t loopStart;   // frames
    uint32_t loopLength;  // frames; the whole length when the sample does not loop
    uint8_t volume;       // default volume 0..64
    int8_t finetune;      // -128..127, 1/128 semitone
    int32_t panning;      // default panning 0..255
    uint8_t loopMode;     // loopNone, loopForward, loopPingPong
    int8_t relativeNote;  // semitones added to every note
};
