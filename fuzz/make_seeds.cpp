// Writes small seed inputs for the fuzz targets into FOLDER/<target>/: XM
// modules built as the tests build them (envelopes, loops, 16-bit frames,
// effects on both columns), scene streams with what the embedded one lacks
// (a light, a blank map, an instance, texture coordinates), short PCX images
// with runs, and a two-triangle glyph set. The embedded data files are seeds
// of their own; scripts/fuzz.sh adds them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/xm_rate.h"
#include "tools/common/pending_file.h"
#include "tests/support/xm_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Each seed whole or not at all; a failure ends the run with its reason.
void write(const fs::path& path, const Bytes& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    PendingFile file;
    std::string reason;
    if (error) {
        reason = "cannot create " + path.parent_path().string() + ": " + error.message();
    } else if (pendingCreate(file, path.string(), reason)) {
        std::fwrite(bytes.data(), 1, bytes.size(), file.stream);
        if (pendingCommit(file, reason)) return;
    }
    std::fprintf(stderr, "fuzz-seeds: %s\n", reason.c_str());
    std::exit(1);
}

fixture::ModuleDraft playedModule(uint16_t flags) {
    fixture::ModuleDraft draft;
    draft.channels = 4;
    draft.flags = flags;
    draft.orders = {0, 1, 0};
    draft.patterns.assign(2, fixture::PatternDraft{});
    draft.patterns[1].rows = 16;
    fixture::InstrumentDraft pingPong =
        fixture::toneInstrument({0, 50, 100, 50, 0, -50, -100, -50}, 2, 2, 4);
    pingPong.volume.points = {{0, 64}, {10, 32}, {20, 48}};
    pingPong.volume.sustain = 1;
    pingPong.volume.type = 1 | 2 | 4;
    pingPong.volume.loopEnd = 2;
    pingPong.panning.points = {{0, 0}, {8, 64}};
    pingPong.panning.type = 1;
    pingPong.vibratoType = 1;
    pingPong.vibratoDepth = 8;
    pingPong.vibratoRate = 16;
    pingPong.fadeout = 512;
    draft.instruments.push_back(pingPong);
    fixture::InstrumentDraft wide = fixture::toneInstrument({0, 40, 80, 40}, 1, 0, 4);
    wide.samples[0].type = 1 | 16;
    wide.samples[0].data = {0x00, 0x10, 0x00, 0x20, 0x00, 0xe0, 0x00, 0xf0};
    draft.instruments.push_back(wide);
    const fixture::Cell cells[][4] = {
        {{49, 1, 0x40, 0x0, 0x37},
         {61, 2, 0, 0x4, 0x44},
         {37, 1, 0xc8, 0x1, 0x08},
         {0, 0, 0, 0, 0}},
        {{0, 0, 0x65, 0x3, 0x10},
         {0, 0, 0x80, 0xa, 0x0f},
         {0, 0, 0x95, 0x7, 0x34},
         {97, 0, 0, 0, 0}},
        {{56, 2, 0, 0xe, 0xa2},
         {0, 0, 0xb3, 0xf, 0x03},
         {0, 0, 0, 0x10, 0x20},
         {49, 2, 0, 0xd, 0x08}},
    };
    for (int row = 0; row < 3; ++row) {
        for (int channel = 0; channel < 4; ++channel) {
            fixture::cell(draft, 0, row * 4, channel) = cells[row][channel];
        }
    }
    fixture::cell(draft, 1, 15, 0) = {0, 0, 0, 0xb, 0x00};
    return draft;
}

// Loops of one to three frames, forward and ping-pong, at the extreme notes:
// note 96 on a sample of relative note +127 with portamento up on every row
// (extra fine, fine, plain), and note 1 at -96 sliding down; the step runs
// to hundreds of thousands of frames a frame, or to almost none.
fixture::ModuleDraft shortLoopModule(uint16_t flags, int16_t bpm) {
    fixture::ModuleDraft draft;
    draft.channels = 4;
    draft.flags = flags;
    draft.bpm = bpm;
    draft.speed = bpm > 255 ? 1 : 6;
    draft.patterns[0].rows = 16;
    const struct {
        std::vector<int8_t> frames;
        uint8_t type;
        uint32_t loopLength;
        int8_t relativeNote;
    } loops[] = {{{90, -90}, 1, 1, 127},
                 {{90, -90, 40}, 2, 2, 127},
                 {{90, -90, 40, 0}, 1, 3, -96},
                 {{90, -90, 40, 0}, 2, 3, 127}};
    for (const auto& loop : loops) {
        fixture::InstrumentDraft instrument =
            fixture::toneInstrument(loop.frames, loop.type, 1, loop.loopLength);
        instrument.samples[0].relativeNote = loop.relativeNote;
        draft.instruments.push_back(instrument);
    }
    for (int row = 0; row < 16; ++row) {
        const uint8_t note = row == 0 ? 96 : 0;
        fixture::cell(draft, 0, row, 0) = {note, static_cast<uint8_t>(row == 0 ? 1 : 0), 0, 0x21,
                                           0x1f};
        fixture::cell(draft, 0, row, 1) = {note, static_cast<uint8_t>(row == 0 ? 2 : 0), 0, 0x1,
                                           0xff};
        fixture::cell(draft, 0, row, 2) = {static_cast<uint8_t>(row == 0 ? 1 : 0),
                                           static_cast<uint8_t>(row == 0 ? 3 : 0), 0, 0x2, 0xff};
        fixture::cell(draft, 0, row, 3) = {note, static_cast<uint8_t>(row == 0 ? 4 : 0), 0, 0xe,
                                           0x1f};
    }
    return draft;
}

// A module with the rate it is mixed at in its last three bytes.
Bytes atRate(Bytes module, int32_t rate) {
    module.resize(module.size() + 3);
    xmSetRate(module.data(), module.size(), rate);
    return module;
}

// Scene stream bytes, little-endian.
struct Stream {
    Bytes bytes;
    Stream& byte(unsigned v) {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Stream& word(unsigned v) { return byte(v & 0xff).byte(v >> 8); }
    Stream& real(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return word(bits & 0xffff).word(bits >> 16);
    }
    Stream& constants(int n, float v = 0.5f) {
        for (int i = 0; i < n; ++i) byte(1).real(v);
        return *this;
    }
    // Two keys, mode 2, from time 0 to 100.
    Stream& track() {
        byte(2).byte(2).real(0).real(100);
        return real(0).real(1).real(0).real(1).real(100).real(2).real(1).real(0);
    }
};

Bytes sceneWithEverything() {
    Stream s;
    s.byte(2).byte(1).byte(1).byte(3).constants(6);
    s.word(0x0002 | 0x20)
        .bytes.insert(s.bytes.end(), {'B', 'L', 'A', 'N', 'K', '.', 'T', 'G', 'A', 0});
    s.constants(12);
    s.word(0x0002 | 0x20 | 0x40).bytes.insert(s.bytes.end(), {'a', 0, 'b', 0});
    s.constants(12);
    s.byte(7).byte(0).constants(6);                             // a light under object 0
    s.byte(1).byte(7).byte(2).byte(255).track().constants(13);  // a camera
    // A quad of two triangles with both coordinate sets and lists.
    s.word(0x02 | 0x04 | 0x08 | 0x10).byte(0).byte(255).byte(1).word(4).word(2).constants(13);
    const float quad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    for (const auto& v : quad) s.real(v[0]).real(v[1]).real(v[2]);
    s.word(0).word(1).word(2).word(0).word(2).word(3);
    for (int i = 0; i < 2 * 2 * 6; ++i) s.real(0.25f * i);
    // An instance of it with lists, and an object without mesh data.
    s.word(0x80 | 0x10 | 0x04).byte(0).byte(2).byte(0).byte(0).constants(13);
    s.word(0x10).byte(3).byte(7).byte(9).word(0).word(0).constants(13);
    return s.bytes;
}

Bytes pcx(int width, int height, const Bytes& data) {
    Bytes file(128, 0);
    file[0] = 0x0a;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    file[8] = static_cast<uint8_t>(width - 1);
    file[10] = static_cast<uint8_t>(height - 1);
    file.insert(file.end(), data.begin(), data.end());
    file.push_back(0x0c);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<uint8_t>(i * 7));
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz-seeds FOLDER\n");
        return 2;
    }
    const fs::path out = argv[1];
    write(out / "xm" / "linear.xm", fixture::build(playedModule(1)));
    write(out / "xm" / "amiga.xm", fixture::build(playedModule(0)));
    for (int32_t rate : {8000, 44100, 192000}) {
        const std::string at = std::to_string(rate);
        write(out / "xm" / ("short-loops-linear-" + at + ".xm"),
              atRate(fixture::build(shortLoopModule(1, 125)), rate));
        write(out / "xm" / ("short-loops-amiga-" + at + ".xm"),
              atRate(fixture::build(shortLoopModule(0, 255)), rate));
    }
    // The fastest tempo a file can give, at the lowest rate: ticks of under a frame.
    write(out / "xm" / "fastest-tempo-8000.xm",
          atRate(fixture::build(shortLoopModule(1, 32767)), 8000));
    write(out / "scene" / "everything.bin", sceneWithEverything());
    write(out / "pcx" / "runs.pcx", pcx(3, 2, {0xc3, 5, 0xbf, 0xc0, 9, 0xc2, 7, 1}));
    write(out / "pcx" / "crossing.pcx", pcx(4, 3, {0xc6, 3, 0xc6, 200, 0xc1, 0xc1}));
    // Two triangles sharing a side, then the empty glyph.
    write(out / "glyph_set" / "two.bin",
          {2, 0, 0, 0, 0, 0, 0, 0, 4, 2, 0, 0, 10, 0, 10, 10, 0, 10, 0, 1, 2, 0, 2, 3, 0xff, 0});
    return 0;
}
