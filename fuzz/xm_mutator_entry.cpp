// libFuzzer's hook for the XM target's own mutator.
#include <cstddef>
#include <cstdint>

#include "fuzz/xm_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return mutateXm(data, size, maxSize, seed, LLVMFuzzerMutate);
}
