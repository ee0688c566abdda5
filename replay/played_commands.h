// The one list of the commands the replay acts on: the effect switches of
// the row and tick processing play these and nothing else, and xmrender's
// report of ignored commands and the song generator's checks follow it.
#pragma once

#include <cstdint>

// Whether the replay acts on the effect with this parameter: 0..13 but the
// E group (14), F, G, H, K, L, P, R, T and X1y, X2y.
bool effectPlayed(uint8_t effect, uint8_t parameter);
// Whether the replay acts on a volume byte: 0x10..0x50 and 0x60..0xFF; 0 is
// no command, 0x01..0x0F and 0x51..0x5F are none it knows.
bool volumeCommandPlayed(uint8_t volumeByte);
