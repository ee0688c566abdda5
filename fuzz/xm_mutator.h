// A mutator of XM modules that knows where their fields lie: most of its
// mutations rewrite one header word, one whole pattern cell from tables of
// edge values, or one sample or instrument field; the rest, and any input
// it cannot walk, go to the byte mutator given (libFuzzer's own).
#pragma once

#include <cstddef>
#include <cstdint>

using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

// Mutates data in place (up to maxSize bytes) and returns the new size.
size_t mutateXm(uint8_t* data, size_t size, size_t maxSize, uint32_t seed, ByteMutator bytes);
