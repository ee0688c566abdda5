// The XM loader on any bytes, then, for a module it accepts, the start of
// playback without a device (the replay reset and the pre-mix of the whole
// two-second ring) and as many blocks again through the block filling, as
// xmrender plays it, at a rate the input's last three bytes choose
// (xmRateOf): a module's own bytes, which the loader reads or ignores as
// they fall.
#include <cstddef>
#include <cstdint>

#include "audio/output.h"
#include "audio/playback.h"
#include "replay/loader.h"
#include "replay/memfile.h"
#include "replay/reset.h"
#include "replay/song.h"

#include "fuzz/xm_rate.h"

namespace {

constexpr size_t maxModuleBytes = 64 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > maxModuleBytes) return 0;
    memfileOpen(data, static_cast<int32_t>(size));
    Song* song = songLoadCurrent(nullptr);
    if (song == nullptr) return 0;
    audioConfigure(xmRateOf(data, size));
    replayReset(*song);
    playbackPremix(*song);
    for (int32_t block = 0; block < audioOutput.ring.blockCount; ++block) fillBlock();
    playbackRelease();
    playbackReleasePcm();
    songFree(song);
    return 0;
}
