/*
 * Builds XM module images in memory from drafts, so that tests can load songs without files on
 * disk. build() appends the parts in file order to one byte vector: header with order table,
 * patterns, then each instrument followed by its samples. Several counts and lengths can be
 * overridden in the draft, which lets the image declare something other than what it holds. load()
 * hands such an image to the replay's own loader, while cell() and toneInstrument() help to fill
 * in a draft.
 */
#include "tests/support/xm_fixture.h"

#include <cstring>

#include "replay/loader.h"
#include "replay/memfile.h"

namespace fixture {

namespace {

void put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
// Low byte first, as the format stores its numbers: 0x0104 becomes 04 01.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    put8(out, v);
    put8(out, v >> 8);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Grows the vector before copying, so the write position is kept as an index; a pointer taken
// earlier could be invalidated by the resize.
void putBytes(std::vector<uint8_t>& out, const void* bytes, size_t count) {
    size_t at = out.size();
    out.resize(at + count);
    std::memcpy(out.data() + at, bytes, count);
}

// Writes a cell in the format's packed form: a mask byte with bit 7 set, whose bits 0 to 4 say
// which fields follow. Note 49 with instrument 1 gives 0x83, 49, 1, and an empty cell the single
// byte 0x80. A cell with all five fields set goes out without a mask, so its note must stay below
// 0x80 or it would read as one.
void packCell(std::vector<uint8_t>& out, const Cell& c) {
    const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.parameter};
    bool full = true;
    for (uint8_t f : fields) {
        full = full && f != 0;
    }
    if (full) {
        out.insert(out.end(), fields, fields + 5);
        return;
    }
    uint8_t mask = 0x80;
    for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) {
            mask |= static_cast<uint8_t>(1 << i);
        }
    }
    out.push_back(mask);
    for (uint8_t f : fields) {
        if (f != 0) {
            out.push_back(f);
        }
    }
}

// Always writes 12 points, 48 bytes, because the fields after the envelopes sit at fixed offsets.
// Missing points become zeros and points past the twelfth are dropped.
void putEnvelope(std::vector<uint8_t>& out, const EnvelopeDraft& e) {
    for (size_t i = 0; i < 12; ++i) {
        EnvelopePoint p = i < e.points.size() ? e.points[i] : EnvelopePoint{0, 0};
        put16(out, p.x);
        put16(out, p.y);
    }
}

// The module header up to the order table; the stored pattern count.
int32_t putHeader(std::vector<uint8_t>& out, const ModuleDraft& draft) {
    putBytes(out, "Extended Module: ", 17);
    // The array is 20 bytes long and the initializer zeroes the rest, which pads the fixed-width
    // field.
    const char name[20] = "fixture";
    putBytes(out, name, 20);
    out.push_back(0x1A);
    const char tracker[20] = "fixture builder";
    putBytes(out, tracker, 20);
    put16(out, 0x0104);
    // Header size counted from this field itself: 4 bytes here, eight 16-bit fields and 256
    // orders, 4 + 16 + 256 = 276.
    put32(out, 276);
    int32_t songLength =
        draft.songLength >= 0 ? draft.songLength : static_cast<int32_t>(draft.orders.size());
    put16(out, static_cast<uint16_t>(songLength));
    put16(out, static_cast<uint16_t>(draft.restart));
    put16(out, static_cast<uint16_t>(draft.channels));
    // A count set in the draft must not exceed patterns.size(), since build() indexes the patterns
    // up to it.
    int32_t stored = draft.storedPatterns >= 0 ? draft.storedPatterns
                                               : static_cast<int32_t>(draft.patterns.size());
    put16(out, static_cast<uint16_t>(stored));
    put16(out, static_cast<uint16_t>(draft.instruments.size()));
    put16(out, draft.flags);
    put16(out, static_cast<uint16_t>(draft.speed));
    put16(out, static_cast<uint16_t>(draft.bpm));
    // The table has 256 entries whatever the song length; unused ones are 0.
    for (int i = 0; i < 256; ++i) {
        put8(out, i < static_cast<int>(draft.orders.size()) ? draft.orders[i] : 0);
    }
    return stored;
}

void putPattern(std::vector<uint8_t>& out, const PatternDraft& pattern, int32_t channels) {
    // Bytes given in the draft go out as they are; otherwise the cells are packed row by row, with
    // empty cells where the draft has too few.
    std::vector<uint8_t> packed = pattern.packed;
    if (packed.empty() && !pattern.emptyPacked) {
        for (int32_t i = 0; i < pattern.rows * channels; ++i) {
            packCell(packed,
                     i < static_cast<int32_t>(pattern.cells.size()) ? pattern.cells[i] : Cell{});
        }
    }
    // Pattern header length: 4 bytes for this field, 1 for the packing type, 2 for the rows and 2
    // for the packed size.
    put32(out, 9);
    put8(out, 0);
    put16(out, static_cast<uint16_t>(pattern.rows));
    put16(out, pattern.emptyPacked ? 0 : static_cast<uint16_t>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
}

// The instrument header: 263 bytes with samples, 29 without.
void putInstrumentHeader(std::vector<uint8_t>& out, const InstrumentDraft& instrument) {
    // Only the header follows a declared count; putSamples() still writes the samples the draft
    // holds.
    int32_t count = instrument.declaredSamples >= 0
                        ? instrument.declaredSamples
                        : static_cast<int32_t>(instrument.samples.size());
    uint32_t headerSize = count > 0 ? 263 : 29;
    size_t start = out.size();
    put32(out, headerSize);
    out.resize(out.size() + 23, 0);  // name and type
    put16(out, static_cast<uint16_t>(count));
    if (count > 0) {
        // Size of each sample header, matching what putSamples() writes: 12 + 5 + 23 bytes.
        put32(out, 40);
        out.insert(out.end(), instrument.sampleMap, instrument.sampleMap + 96);
        putEnvelope(out, instrument.volume);
        putEnvelope(out, instrument.panning);
        const EnvelopeDraft& v = instrument.volume;
        const EnvelopeDraft& p = instrument.panning;
        const uint8_t fields[14] = {static_cast<uint8_t>(v.points.size()),
                                    static_cast<uint8_t>(p.points.size()),
                                    v.sustain,
                                    v.loopStart,
                                    v.loopEnd,
                                    p.sustain,
                                    p.loopStart,
                                    p.loopEnd,
                                    v.type,
                                    p.type,
                                    instrument.vibratoType,
                                    instrument.vibratoSweep,
                                    instrument.vibratoDepth,
                                    instrument.vibratoRate};
        putBytes(out, fields, sizeof fields);
        put16(out, instrument.fadeout);
    }
    // With samples, 241 bytes are written so far and 22 zeros fill up the 263. Without samples the
    // 29 are already complete.
    out.resize(start + headerSize, 0);
}

// The sample headers, then the sample data.
void putSamples(std::vector<uint8_t>& out, const InstrumentDraft& instrument) {
    for (const SampleDraft& s : instrument.samples) {
        // A nonzero lengthBytes replaces the true length in the header only; the data below is
        // written whole.
        put32(out, s.lengthBytes != 0 ? s.lengthBytes : static_cast<uint32_t>(s.data.size()));
        put32(out, s.loopStart);
        put32(out, s.loopLength);
        put8(out, s.volume);
        put8(out, static_cast<uint8_t>(s.finetune));
        put8(out, s.type);
        put8(out, s.panning);
        put8(out, static_cast<uint8_t>(s.relativeNote));
        out.resize(out.size() + 23, 0);  // reserved byte and name
    }
    // A second loop, because all of an instrument's sample headers come before the first sample's
    // data.
    for (const SampleDraft& s : instrument.samples) {
        out.insert(out.end(), s.data.begin(), s.data.end());
    }
}

}  // namespace

std::vector<uint8_t> build(const ModuleDraft& draft) {
    std::vector<uint8_t> out;
    int32_t stored = putHeader(out, draft);
    for (int32_t p = 0; p < stored; ++p) {
        putPattern(out, draft.patterns[p], draft.channels);
    }
    for (const InstrumentDraft& instrument : draft.instruments) {
        putInstrumentHeader(out, instrument);
        putSamples(out, instrument);
    }
    return out;
}

// Stores the frames as differences from the previous one, starting from 0, as XM sample data
// requires. Frames -64, -62, -60 become 192, 2, 2. The cast wraps modulo 256, so a jump from 100
// to -100 is stored as 56 and still decodes correctly.
InstrumentDraft toneInstrument(const std::vector<int8_t>& frames, uint8_t type, uint32_t loopStart,
                               uint32_t loopLength) {
    InstrumentDraft instrument;
    SampleDraft sample;
    int8_t previous = 0;
    for (int8_t f : frames) {
        sample.data.push_back(static_cast<uint8_t>(f - previous));
        previous = f;
    }
    sample.type = type;
    sample.loopStart = loopStart;
    sample.loopLength = loopLength;
    instrument.samples.push_back(sample);
    return instrument;
}

// The order matters: songLoadCurrent() is passed no bytes and works on the image that
// memfileOpen() was given.
Song* load(const std::vector<uint8_t>& bytes, std::string* reason, std::string* truncation) {
    memfileOpen(bytes.data(), static_cast<int32_t>(bytes.size()));
    return songLoadCurrent(reason, truncation);
}

// Pattern must exist already, but its cell list grows on demand: with 2 channels, row 3, channel 1
// is index 7 and the list grows to 8. Set draft.channels first, as the index depends on it. Growth
// can move the cells, so a reference from an earlier call on the same pattern may no longer be
// valid.
Cell& cell(ModuleDraft& draft, int32_t pattern, int32_t row, int32_t channel) {
    PatternDraft& p = draft.patterns[pattern];
    size_t index = static_cast<size_t>(row * draft.channels + channel);
    if (p.cells.size() <= index) {
        p.cells.resize(index + 1);
    }
    return p.cells[index];
}

}  // namespace fixture
