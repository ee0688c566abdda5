/*
 * Turns a note and its finetune into a period, where a higher note gives a smaller period.
 */
#include "replay/pitch.h"

#include <cmath>
#include <cstdlib>

#include "base/arith.h"

namespace {

// Twelfth of an octave, as the single-precision constant it is kept in.
constexpr float semitoneExponent = 0.083333336f;

int32_t amigaStep(int32_t k) {
    return truncToInt32(std::pow(2.0, k * static_cast<double>(semitoneExponent)) * 13.375);
}

}  // namespace

int32_t amigaPeriod(uint8_t realNote, int8_t finetune) {
    int32_t n = realNote;
    int32_t f = finetune;
    int32_t base = amigaStep(132 - n);
    // Negative finetune goes towards the lower note; note 0, which has none below, uses the step
    // to note 1 instead. For note 48 the base is 1712, and finetune -64 adds 101 * 64 / 128 = 50,
    // giving 1762.
    if (f < 0 && n != 0) {
        return base + (base - amigaStep(133 - n)) * std::abs(f) / -128;
    }
    return base + (base - amigaStep(131 - n)) * f / -128;
}

int32_t notePeriod(const Song& song, uint8_t realNote, int8_t finetune) {
    if (song.songFlags & linearFrequencies) {
        // Halving turns 1/128 semitone into the 1/64 units used here: note 48 with finetune -128
        // gives 4608 + 64 = 4672.
        return 7680 - 64 * int32_t{realNote} - int32_t{finetune} / 2;
    }
    return amigaPeriod(realNote, finetune);
}
