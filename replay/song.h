// The song in memory: patterns of fixed 5-byte cells, instruments with their
// envelopes and sample maps, samples as signed 16-bit frames with a guard
// frame after the loop, and the replay state that the replayer and the block
// filling work on.
#pragma once

#include <cstdint>

#include "replay/sample.h"

struct Song;

// The replayer's tick entry, called once per tick by the block filling.
using TickFunction = void (*)(Song& song);

constexpr uint8_t keyOffNote = 255;  // note byte of a key-off (the file's 97)

// One pattern cell, a byte for each column of the file.
struct Cell {
    uint8_t note;        // 0 none, 1..96 notes, keyOffNote
    uint8_t instrument;  // 0 none, 1..128
    uint8_t volume;      // the volume column's byte
    uint8_t effect;      // effect number
    uint8_t parameter;   // effect parameter
};
static_assert(sizeof(Cell) == 5, "a cell is 5 bytes");

struct Pattern {
    int32_t rows;  // rows in the pattern
    Cell* cells;   // rows x channelCount cells, row-major; null when empty
};

struct EnvelopePoint {
    uint16_t x;  // tick
    uint16_t y;  // value 0..64
};

constexpr int32_t envelopePointSlots = 20;  // the first 12 come from the file
constexpr int32_t maxSamplesPerInstrument = 16;

// Envelope type bits.
constexpr uint8_t envelopeOn = 1;
constexpr uint8_t envelopeSustain = 2;
constexpr uint8_t envelopeLoop = 4;

struct Instrument {
    int32_t sampleCount;                       // samples read, 0..16
    Sample* samples[maxSamplesPerInstrument];  // from sampleCount on: &emptySample
    uint8_t sampleMap[96];                     // sample number per note; 16 or more: emptySample
    EnvelopePoint volEnv[envelopePointSlots];  // volume envelope, y 0..64
    EnvelopePoint panEnv[envelopePointSlots];  // panning envelope, y 0..64, 32 = centre
    uint8_t volPoints, panPoints;              // point counts
    uint8_t volSustain, volLoopStart, volLoopEnd;
    uint8_t panSustain, panLoopStart, panLoopEnd;
    uint8_t volType, panType;  // envelopeOn | envelopeSustain | envelopeLoop
    uint8_t vibratoType, vibratoSweep, vibratoDepth, vibratoRate;  // auto-vibrato
    uint16_t fadeout;  // per tick after key off; twice the file value
};

// Song flag bits.
constexpr uint16_t linearFrequencies = 1;

struct Song {
    Pattern* patterns;        // patternCount records
    Instrument* instruments;  // instrumentCount records
    int32_t tickSamplesLeft;  // output frames before the next tick
    int32_t samplesPerTick;   // output frames per tick
    int16_t songLength;       // used order-table entries
    int16_t restartOrder;     // order after the last one (1 once playback starts)
    int16_t channelCount;
    int32_t usedPatternCount;  // highest pattern among the used orders, plus one
    int32_t patternCount;      // the larger of the stored count and usedPatternCount
    int16_t instrumentCount;
    uint16_t songFlags;    // linearFrequencies, else the Amiga rule
    int16_t defaultSpeed;  // ticks per row at the start
    int16_t defaultBpm;
    uint8_t orderTable[256];      // pattern of each order
    uint8_t initialGlobalVolume;  // 64
    int32_t globalVolume;         // 0..64
    uint8_t globalVolumeSlide;    // last nonzero global volume slide parameter
    int32_t tick;                 // tick within the row, 0 = row tick
    int32_t speed;                // ticks per row
    int32_t bpm;
    int32_t row;
    int32_t order;
    int32_t nextRow;            // row at the next row tick; -1 = none
    int32_t nextOrder;          // order at the next row tick; -1 = none
    int32_t elapsedMs;          // milliseconds of song mixed so far
    TickFunction tickFunction;  // songTick
};

// Shared stand-ins for a missing sample or instrument; never freed.
extern Sample emptySample;
extern Instrument emptyInstrument;

// The pattern that the order table names for the current order.
inline const Pattern& currentPattern(const Song& song) {
    return song.patterns[song.orderTable[song.order]];
}

// The cells of the current row, one per channel; null when the pattern has
// no cell data or the song no channels, and the row then does nothing.
inline const Cell* currentRowCells(const Song& song) {
    const Pattern& pattern = currentPattern(song);
    if (pattern.cells == nullptr || song.channelCount <= 0) {
        return nullptr;
    }
    return pattern.cells + song.row * song.channelCount;
}
