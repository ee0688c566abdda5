// The replayer's tick entry on the embedded song and the corpus songs (when
// INVTRO_XM_CORPUS names a folder of them), and whole blocks of the ring
// (ticks and mixing) as the streaming thread fills them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/output.h"
#include "audio/playback.h"
#include "data/embedded.h"
#include "replay/loader.h"
#include "replay/memfile.h"
#include "replay/reset.h"
#include "replay/row.h"
#include "replay/song.h"

namespace {

// The embedded song first, then the corpus songs.
const char* const songs[] = {"embedded", "sv_ttt.xm", "milky.xm", "slumberjack.xm"};
constexpr int songCount = 4;

// The song of a case, or none with the reason in the state.
Song* loadSong(benchmark::State& state) {
    int index = static_cast<int>(state.range(0));
    if (index == 0) {
        memfileOpenEmbedded();
    } else {
        static std::vector<uint8_t> bytes;
        std::string path = std::string(CORPUS_DIR) + "/" + songs[index];
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            state.SkipWithError(("no corpus song at '" + path + "' (INVTRO_XM_CORPUS)").c_str());
            return nullptr;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        memfileOpen(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    Song* song = songLoadCurrent(nullptr);
    if (song == nullptr) {
        state.SkipWithError("the song does not load");
    }
    state.SetLabel(songs[index]);
    return song;
}

void BM_songTick(benchmark::State& state) {
    Song* song = loadSong(state);
    if (song == nullptr) {
        return;
    }
    audioConfigure(44100);
    replayReset(*song);
    for (auto _ : state) {
        songTick(*song);
    }
    songFree(song);
}
BENCHMARK(BM_songTick)->DenseRange(0, songCount - 1);

void BM_fillBlock(benchmark::State& state) {
    Song* song = loadSong(state);
    if (song == nullptr) {
        return;
    }
    audioConfigure(44100);
    replayReset(*song);
    playbackPremix(*song);
    for (auto _ : state) {
        fillBlock();
    }
    state.SetItemsProcessed(state.iterations() * audioOutput.ring.blockFrames);
    playbackRelease();
    songFree(song);
}
BENCHMARK(BM_fillBlock)->DenseRange(0, songCount - 1);

}  // namespace
