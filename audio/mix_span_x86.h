// The span loops for the wide vector units of x86-64 processors.
#pragma once

#include <array>

#include "audio/mix_span.h"

// AVX-512 and AVX2, widest first; null for each the processor (or the
// build) does not run.
std::array<const SpanLoops*, 2> wideSpanLoops();
