// In the replay's library (invtro_replay), as tempo.h says.
#include "audio/tempo.h"

#include "audio/output.h"
#include "base/arith.h"
#include "replay/song.h"

namespace {

// The tempo constants, as the single-precision values they are kept in.
constexpr float bpmScale = 0.4f;
constexpr float msScale = 0.001f;

}  // namespace

void audioSetBpm(Song& song, int32_t bpm) {
    song.bpm = bpm;
    const double msPerTick = 1000.0 / (bpm * static_cast<double>(bpmScale));
    song.samplesPerTick = truncToInt32(msPerTick * audioOutput.rate * static_cast<double>(msScale));
    // A file's tempo goes up to 32767, which at a low rate gives ticks of
    // less than a frame; one of none would never end.
    if (song.samplesPerTick < 1) {
        song.samplesPerTick = 1;
    }
}
