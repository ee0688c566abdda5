// Row processing: the song's tick entry and the row tick.
#pragma once

#include "replay/song.h"

// One tick of the song: the row tick (tick 0) or a later tick of the row,
// then the tick counter moves on. The song's tickFunction.
void songTick(Song& song);
// The row tick: notes, instruments, volume column, envelopes, the first-tick
// part of every effect and the song-position effects, channel by channel.
void processRow(Song& song);
