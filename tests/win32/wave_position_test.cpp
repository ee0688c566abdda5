/*
 * Checks that positionBytes turns a position given in bytes, frames or milliseconds into a 32-bit
 * byte count and turns down the other types tried.
 */
#include "platform/win32/wave_position.h"

#include <gtest/gtest.h>

namespace {

using platform::win32::positionBytes;
using platform::win32::timeBytes;
using platform::win32::timeMs;
using platform::win32::timeSamples;

struct Case {
    const char* name;
    uint32_t type;
    uint32_t value;
    int32_t rate;
    bool converted;
    uint32_t bytes;
};

// A device may answer the byte position it was asked for in samples or
// milliseconds; the streaming thread needs bytes of 16-bit stereo frames.
TEST(WavePosition, AnswersBecomeBytes) {
    // One millisecond at 44100 is 44.1 frames, cut to 44 frames or 176 bytes. 0x40000001 frames
    // make 0x100000004 bytes, of which the low 32 bits, 4, remain.
    const Case cases[] = {
        {"bytes as they are", timeBytes, 353600, 44100, true, 353600},
        {"bytes wrap with the device", timeBytes, 0xFFFFFFFCu, 44100, true, 0xFFFFFFFCu},
        {"samples are frames of 4 bytes", timeSamples, 88400, 44100, true, 353600},
        {"samples past 2^30 wrap as bytes", timeSamples, 0x40000001u, 44100, true, 4},
        {"a second of milliseconds", timeMs, 1000, 44100, true, 176400},
        {"milliseconds truncate to frames", timeMs, 1, 44100, true, 44 * 4},
        {"milliseconds at 48000", timeMs, 20, 48000, true, 960 * 4},
        {"milliseconds far on do not overflow", timeMs, 100000000, 44100, true,
         static_cast<uint32_t>(uint64_t{4410000000} * 4)},
        {"SMPTE cannot be converted", 0x0008, 5, 44100, false, 7},
        {"MIDI cannot be converted", 0x0010, 5, 44100, false, 7},
    };
    for (const Case& c : cases) {
        // A mark that no conversion in the table gives: where positionBytes returns false, the 7
        // must still be there.
        uint32_t bytes = 7;
        EXPECT_EQ(positionBytes(c.type, c.value, c.rate, bytes), c.converted) << c.name;
        EXPECT_EQ(bytes, c.bytes) << c.name;
    }
}

}  // namespace
