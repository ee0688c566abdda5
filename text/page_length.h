// How long a page lasts when pages follow one another.
#pragma once

#include <cstdint>

#include "text/pages.h"

// The page tick at which the page is over: the latest endTime of its items,
// rounded up (an endTime of -1 lengthens nothing). Read after the language
// step, which times the greetings.
int32_t pageLength(const TextPage& page);
