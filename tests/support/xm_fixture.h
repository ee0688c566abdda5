// Builds small XM modules inside the tests, byte for byte as a tracker
// writes them, and loads them through the memory file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/song.h"

namespace fixture {

// The cells the drafts hold are the replay's own.
using Cell = ::Cell;

// A note by the name a tracker shows: "C-4" is 49, "C#4" 50, "B-7" 96 (the
// lowest, "C-0", is 1).
consteval uint8_t note(const char (&name)[4]) {
    constexpr int8_t semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G from C
    const int32_t semitone = semitones[name[0] - 'A'] + (name[1] == '#' ? 1 : 0);
    return static_cast<uint8_t>(1 + 12 * (name[2] - '0') + semitone);
}

// The volume byte that sets the volume (0..64).
constexpr uint8_t volumeByte(int32_t volume) { return static_cast<uint8_t>(0x10 + volume); }
// The volume byte of a volume-column command (replay/effects.h) and its y.
constexpr uint8_t volumeCommand(uint8_t command, uint8_t y) {
    return static_cast<uint8_t>(command << 4 | y);
}

// A cell that plays a note with an instrument, and perhaps more.
constexpr Cell noteCell(uint8_t note, uint8_t instrument, uint8_t volume = 0, uint8_t effect = 0,
                        uint8_t parameter = 0) {
    return {note, instrument, volume, effect, parameter};
}
// A cell of an effect (replay/effects.h) and its parameter alone.
constexpr Cell effectCell(uint8_t effect, uint8_t parameter) {
    return {0, 0, 0, effect, parameter};
}
// A cell of a volume byte alone.
constexpr Cell volumeCell(uint8_t volume) { return {0, 0, volume, 0, 0}; }

struct PatternDraft {
    int32_t rows = 64;
    std::vector<Cell> cells;      // rows x channels, row-major; missing cells are empty
    std::vector<uint8_t> packed;  // when not empty: the packed bytes as they stand
    bool emptyPacked = false;     // packed size 0: no cell data in the file
};

struct SampleDraft {
    std::vector<uint8_t> data;  // the bytes as stored (deltas; 16-bit little-endian)
    uint32_t lengthBytes = 0;   // 0: data.size()
    uint32_t loopStart = 0;     // bytes
    uint32_t loopLength = 0;    // bytes
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t type = 0;  // bit 0 forward, bit 1 ping-pong, bit 4 16-bit
    uint8_t panning = 128;
    int8_t relativeNote = 0;
};

struct EnvelopeDraft {
    std::vector<EnvelopePoint> points;
    uint8_t sustain = 0, loopStart = 0, loopEnd = 0, type = 0;
};

struct InstrumentDraft {
    std::vector<SampleDraft> samples;
    int32_t declaredSamples = -1;  // -1: samples.size()
    uint8_t sampleMap[96] = {};
    EnvelopeDraft volume, panning;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;  // as in the file
};

struct ModuleDraft {
    int32_t channels = 1;
    uint16_t flags = linearFrequencies;
    int16_t speed = 6;
    int16_t bpm = 125;
    int16_t restart = 0;
    std::vector<uint8_t> orders = {0};
    int32_t songLength = -1;      // -1: orders.size()
    int32_t storedPatterns = -1;  // -1: patterns.size()
    std::vector<PatternDraft> patterns = {PatternDraft{}};
    std::vector<InstrumentDraft> instruments;
};

std::vector<uint8_t> build(const ModuleDraft& draft);

// A one-sample instrument of 8-bit frames given as values (stored as deltas).
InstrumentDraft toneInstrument(const std::vector<int8_t>& frames, uint8_t type = 0,
                               uint32_t loopStart = 0, uint32_t loopLength = 0);

// Loads bytes through the memory file; null with the reason when refused,
// and where the file ends when it is cut short.
Song* load(const std::vector<uint8_t>& bytes, std::string* reason = nullptr,
           std::string* truncation = nullptr);

// Cell at row, channel of pattern p in a draft, growing the cell list.
Cell& cell(ModuleDraft& draft, int32_t pattern, int32_t row, int32_t channel);

}  // namespace fixture
