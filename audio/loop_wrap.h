// Taking a voice round its loop once it has reached the boundary, in
// constant time however far past the boundary the last span carried it.
// The result is the one a walk gives that steps back one loop length at a
// time (one reflection at a time for a ping-pong loop) until the position
// lies in range: the steps it would take that cannot end it are taken in
// one go, the last ones as the walk takes them.
#pragma once

#include <cstdint>

#include "audio/voice.h"

// A forward loop of length frames (at least 1) that ends at frame end: the
// integer word goes back one loop length, and again while it is end or
// more (compared signed: one loop length back from a span that ended a few
// units short of a loop from frame 0 is integer word -1). The fraction stays.
inline uint64_t wrapForwardLoop(uint64_t position, uint32_t length, uint32_t end) {
    uint32_t word = static_cast<uint32_t>(position >> 32);
    const int32_t signedEnd = static_cast<int32_t>(end);
    const int32_t signedWord = static_cast<int32_t>(word);
    if (length != 0 && signedEnd >= 0 && signedWord >= signedEnd) {
        // Below end - length >= 0 the words never wrap round, so the walk
        // steps over (word - end) / length whole lengths before its last.
        const uint32_t over = static_cast<uint32_t>(signedWord - signedEnd);
        word -= over / length * length;
    }
    do {
        word -= length;
    } while (static_cast<int32_t>(word) >= signedEnd);
    return uint64_t{word} << 32 | (position & 0xFFFFFFFFu);
}

inline uint64_t reflectAtStart(uint64_t position, int32_t& direction, uint64_t start, uint64_t end);

// A ping-pong loop between start and end (32.32), moving forward: the
// position is mirrored at the end, one 2^-32 unit short of the exact image,
// and at the start again while it lies outside. A mirror at the end and
// one at the start together move it back by twice the loop's length, so
// the pairs that leave it at end + 2 x length or more are taken at once.
inline uint64_t reflectAtEnd(uint64_t position, int32_t& direction, uint64_t start, uint64_t end) {
    const uint64_t twice = 2 * (end - start);
    const uint64_t signBit = uint64_t{1} << 63;
    if (end < signBit && twice != 0 && position >= end && position < signBit) {
        position -= (position - end) / twice * twice;
    }
    for (;;) {
        position = 2 * end - 1 - position;
        direction = voiceBackward;
        if (static_cast<int32_t>(position >> 32) >= static_cast<int32_t>(start >> 32)) {
            return position;
        }
        position = 2 * start - 1 - position;
        direction = voiceForward;
        if (static_cast<int32_t>(position >> 32) < static_cast<int32_t>(end >> 32)) {
            return position;
        }
    }
}

// The same, moving backward: mirrored at the start first.
inline uint64_t reflectAtStart(uint64_t position, int32_t& direction, uint64_t start,
                               uint64_t end) {
    position = 2 * start - 1 - position;
    direction = voiceForward;
    if (static_cast<int32_t>(position >> 32) < static_cast<int32_t>(end >> 32)) {
        return position;
    }
    return reflectAtEnd(position, direction, start, end);
}
