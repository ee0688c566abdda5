// The whole invitation's length in ticks, pages 1 to 5 one after another.
#pragma once

#include <cstdint>

// The sum over pages of the latest item end after the language step.
inline constexpr int32_t invitationTicks = 12650;
