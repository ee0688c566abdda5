// The loops for the wide vector units of x86-64 processors: the span loops
// and the conversion of the mix into 16-bit samples.
#pragma once

#include <array>

#include "audio/mix_span.h"

// AVX-512 and AVX2, widest first; null for each the processor (or the
// build) does not run.
std::array<const SpanLoops*, 2> wideSpanLoops();

// Converts the first samples of count (a whole number of vector widths) as
// pcm16FromMix does and says how many; null when the processor has no such
// loop.
using Pcm16Loop = int32_t (*)(int16_t* pcm, const float* mix, int32_t count);
Pcm16Loop widePcm16Loop();
