// The wave-out device, the voices and the block ring.
#pragma once

#include <cstdint>

bool audioOpen(int32_t rate);
void audioClose();
