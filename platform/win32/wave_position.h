// What waveOutGetPosition answered, as the byte count the seam reports. The
// device may answer in another unit than the bytes asked for.
#pragma once

#include <cstdint>

namespace platform::win32 {

// MMTIME's wType values, as WinMM defines them.
constexpr uint32_t timeMs = 0x0001;
constexpr uint32_t timeSamples = 0x0002;
constexpr uint32_t timeBytes = 0x0004;

// The position in bytes of 16-bit stereo frames at `rate`, from an answer of
// type `type` with value `value`; false for a type that cannot be converted.
// Milliseconds become whole frames, truncated; every count wraps at 2^32.
inline bool positionBytes(uint32_t type, uint32_t value, int32_t rate, uint32_t& bytes) {
    switch (type) {
        case timeBytes:
            bytes = value;
            return true;
        case timeSamples:
            bytes = value * 4u;
            return true;
        case timeMs:
            bytes =
                static_cast<uint32_t>(uint64_t{value} * static_cast<uint64_t>(rate) / 1000u) * 4u;
            return true;
        default:
            return false;
    }
}

}  // namespace platform::win32
