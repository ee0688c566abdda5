// In the replay's library (invtro_replay), not the mixer's: it reads the
// song. The tempo: what the replay sets for the block filling, beside the
// voice table the other half of what replay/ writes and audio/ reads.
#pragma once

#include <cstdint>

struct Song;

// The song's bpm and its frames per tick at the output rate.
void audioSetBpm(Song& song, int32_t bpm);
