// The mixing rate of an XM fuzz input: its last three bytes (little-endian)
// modulo 184001, above 8000, so that every rate xmrender takes (8000 to
// 192000 Hz) is one input away; 44100 for an input shorter than that.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t xmMinRate = 8000;
constexpr int32_t xmMaxRate = 192000;

inline int32_t xmRateOf(const uint8_t* data, size_t size) {
    if (size < 3) return 44100;
    const uint32_t word =
        data[size - 3] | uint32_t{data[size - 2]} << 8 | uint32_t{data[size - 1]} << 16;
    return xmMinRate + static_cast<int32_t>(word % (xmMaxRate - xmMinRate + 1));
}

// Sets the last three bytes so that xmRateOf gives rate.
inline void xmSetRate(uint8_t* data, size_t size, int32_t rate) {
    if (size < 3) return;
    const uint32_t word = static_cast<uint32_t>(rate - xmMinRate);
    data[size - 3] = static_cast<uint8_t>(word);
    data[size - 2] = static_cast<uint8_t>(word >> 8);
    data[size - 1] = static_cast<uint8_t>(word >> 16);
}
