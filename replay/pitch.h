// Notes to periods under the song's linear or Amiga frequency rule.
#pragma once

#include <cstdint>

#include "replay/song.h"

// The Amiga period of real note n (0-based) with finetune f (1/128 semitone).
int32_t amigaPeriod(uint8_t realNote, int8_t finetune);
// The period of a real note under the song's rule: linear (64 units a
// semitone, 7680 at note 0) or Amiga.
int32_t notePeriod(const Song& song, uint8_t realNote, int8_t finetune);
