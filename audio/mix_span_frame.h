// One frame of a sample as the mixer reads it.
#pragma once

#include <cstdint>

#include "audio/mix_span.h"

// 2^-31, the weight of one step of the 31-bit interpolation fraction.
constexpr double fractionScale = 1.0 / 2147483648.0;

// The frame at position: linear interpolation between frames i and i + 1
// with the 31 top bits of the fraction; exact in double.
inline double interpolatedFrame(const int16_t* data, uint64_t position) {
    int32_t i = static_cast<int32_t>(static_cast<uint32_t>(position >> 32));
    double t = static_cast<double>(static_cast<uint32_t>(position) >> 1) * fractionScale;
    double a = data[i];
    double b = data[i + 1];
    return a + t * (b - a);
}

// Frames first to last - 1 of a span (out and position stand at frame 0),
// one at a time: frame n reads the sample at position + n x stride and takes
// the gains of frame n.
template <bool ramped>
inline void mixFrames(float* out, int32_t first, int32_t last, const int16_t* data,
                      uint64_t position, uint64_t stride, const SpanGains& gains) {
    for (int32_t n = first; n < last; ++n) {
        double v = interpolatedFrame(data, position + static_cast<uint64_t>(n) * stride);
        double left = ramped ? gains.left + n * gains.incLeft : gains.left;
        double right = ramped ? gains.right + n * gains.incRight : gains.right;
        out[2 * n] = static_cast<float>(out[2 * n] + v * left);
        out[2 * n + 1] = static_cast<float>(out[2 * n + 1] + v * right);
    }
}
