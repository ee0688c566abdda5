// Prints every frequency and period the replayer's power rule can give: the
// linear rule's frequency for each period distance from the top note within
// and beyond the range where it neither overflows nor reaches 0, and each
// Amiga period for every note and finetune. The Windows build's C runtime
// computes powers of two to another last bit than the Linux one for some of
// these; the Wine test compares this table from both builds line by line.
#include <cstdio>

#include "audio/voice_update.h"
#include "replay/pitch.h"

int main() {
    // Beyond 40000 units above the top note the frequency overflows, beyond
    // 40000 below it truncates to 0: both sides of that are covered.
    for (int32_t distance = -60000; distance <= 60000; ++distance) {
        std::printf("L %d %d\n", distance, linearFrequency(4608 - distance, 0));
    }
    for (int32_t delta = -1024; delta <= 1024; delta += 7) {
        std::printf("D %d %d\n", delta, linearFrequency(7680, delta));
    }
    for (int32_t note = 0; note < 256; ++note) {
        for (int32_t finetune = -128; finetune < 128; ++finetune) {
            std::printf("A %d %d %d\n", note, finetune,
                        amigaPeriod(static_cast<uint8_t>(note), static_cast<int8_t>(finetune)));
        }
    }
    return 0;
}
