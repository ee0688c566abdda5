// The replayer's tick entry on the corpus songs, and whole blocks of the
// ring (ticks and mixing) as the streaming thread fills them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/output.h"
#include "audio/playback.h"
#include "replay/loader.h"
#include "replay/memfile.h"
#include "replay/row.h"
#include "replay/song.h"

namespace {

// BENCHMARK's DenseRange(0, 2) below passes these indices: a song added here needs both ranges
// widened.
const char* const songs[] = {"sv_ttt.xm", "milky.xm", "slumberjack.xm"};

// The buffer is static so that the bytes given to memfileOpen outlive this call; the next call
// replaces them.
Song* loadCorpusSong(int index) {
    static std::vector<uint8_t> bytes;
    std::ifstream in(std::string(CORPUS_DIR) + "/" + songs[index], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    memfileOpen(bytes.data(), static_cast<int32_t>(bytes.size()));
    return songLoadCurrent(nullptr);
}

void BM_songTick(benchmark::State& state) {
    Song* song = loadCorpusSong(static_cast<int>(state.range(0)));
    if (song == nullptr) {
        state.SkipWithError("the corpus song does not load");
        return;
    }
    audioConfigure(44100);
    replayReset(*song);
    // The song is reset once, before the timing, so each iteration plays the tick after the last
    // one's, not the same tick again.
    for (auto _ : state) {
        songTick(*song);
    }
    state.SetLabel(songs[state.range(0)]);
    songFree(song);
}
BENCHMARK(BM_songTick)->DenseRange(0, 2);

void BM_fillBlock(benchmark::State& state) {
    Song* song = loadCorpusSong(static_cast<int>(state.range(0)));
    if (song == nullptr) {
        state.SkipWithError("the corpus song does not load");
        return;
    }
    audioConfigure(44100);
    playbackReset(song);
    for (auto _ : state) {
        fillBlock();
    }
    // An item is one audio frame, so the reported rate divided by 44100 is the speed against real
    // time: 44.1 million items a second is 1000 times.
    state.SetItemsProcessed(state.iterations() * audioOutput.ring.blockFrames);
    state.SetLabel(songs[state.range(0)]);
    songFree(song);
}
BENCHMARK(BM_fillBlock)->DenseRange(0, 2);

}  // namespace
