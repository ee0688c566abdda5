// The mixer voices: what each channel's sample is doing in the mix.
#pragma once

#include <cstdint>

#include "replay/sample.h"

struct Voice {
    int32_t volume;        // before panning, 0..127
    int32_t panning;       // last applied, 0..255
    uint32_t startOffset;  // frame at which the next restart begins
    const Sample* sample;  // null: silent, the mixer skips it
    uint8_t targetLeft;    // volume wanted on the left side
    uint8_t targetRight;   // volume wanted on the right side
    uint64_t position;     // frames, 32.32 fixed point
    uint64_t step;         // frames per output frame, 32.32, always positive
    int32_t direction;     // voiceForward, or voiceBackward in a ping-pong loop
    // The mixer's own fields.
    uint8_t rampTargetLeft;  // targetLeft the running ramp was set up for
    uint8_t rampTargetRight;
    uint8_t currentLeft;  // left volume applied, ramps toward targetLeft
    uint8_t currentRight;
    float rampIncLeft;  // per-frame gain increments of the running ramp
    float rampIncRight;
    int32_t rampRemaining;  // frames left in the running ramp, 0 = none
    double rampGainLeft;    // gains the running ramp has reached, kept exact across spans
    double rampGainRight;
};

constexpr int32_t voiceForward = 1;
constexpr int32_t voiceBackward = 2;

constexpr int32_t voiceCount = 256;  // the table; only the first 32 are bound and mixed
constexpr int32_t mixedVoiceCount = 32;

extern Voice voices[voiceCount];
