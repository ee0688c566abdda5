// The mixer's inner loops: one span of one voice, interpolated and added
// into the float mix, at steady gains or under a volume ramp. Every variant
// gives the same bits; the widest one the processor runs is chosen once.
#pragma once

#include <cstdint>

// The gains of a span, per side: frame n of the span takes left + n x
// incLeft on the left and right + n x incRight on the right, worked out in
// double. Under a ramp this equals the running sum (left += incLeft after
// every frame) bit for bit: the start is a float gain or a sum of such steps,
// the increment a float of at least 2^-28 (rampLength up to 2^20), so every
// partial sum is a multiple of one power of two no finer than 2^-51 and
// below 2 in size, which a double holds exactly. Steady spans have zero
// increments.
struct SpanGains {
    double left;
    double right;
    double incLeft;
    double incRight;
};

// Mixes frames frames of a sample into out (interleaved stereo floats): frame
// n reads the sample at position + n x stride (64-bit, wrapping), each side
// adds v x gain to its sum in double and stores it rounded to float. The
// caller clears the lowest fraction bit of both position and stride: frame
// n of a voice that drops that bit before every advance lies there, up to
// the lowest bit, which the interpolation does not read.
using SpanLoop = void (*)(float* out, int32_t frames, const int16_t* data, uint64_t position,
                          uint64_t stride, const SpanGains& gains);

struct SpanLoops {
    const char* name;
    SpanLoop steady;  // the increments are zero
    SpanLoop ramp;
};

// The loops the processor runs, widest first; the last is the portable one.
int32_t spanLoopVariantCount();
const SpanLoops& spanLoopVariant(int32_t index);
// The widest, chosen on first use.
const SpanLoops& spanLoops();

// The running sum of a ramp, frame by frame, for ramps too long for the
// closed form above: the gains move after each frame and are left in gains.
void mixRampSerial(float* out, int32_t frames, const int16_t* data, uint64_t position,
                   uint64_t stride, SpanGains& gains);
