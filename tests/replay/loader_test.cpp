/*
 * Builds small XM modules in memory, loads them and compares the resulting Song with worked
 * values. A test edits a ModuleDraft, or the bytes built from it, and hands it to a Loaded, which
 * loads on construction and frees the song on leaving its scope. A load ends in one of three ways:
 * a song with no truncation text, a song with text saying where the file ended, or a null song
 * with a reason. Tests assert that the song is not null before they read cells or samples from it.
 * The last test goes through songLoad instead and frees its song by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/embedded.h"
#include "replay/loader.h"
#include "replay/song.h"
#include "tests/support/xm_fixture.h"

namespace {

using fixture::ModuleDraft;

// One load and its results, from a draft or from raw bytes. It owns the song, so a copy would free
// the same song twice. The destructor's body runs before the members go, so bytes outlives the
// song.
struct Loaded {
    std::vector<uint8_t> bytes;
    Song* song;
    std::string reason;
    explicit Loaded(const ModuleDraft& draft) : bytes(fixture::build(draft)) {
        song = fixture::load(bytes, &reason, &truncation);
    }
    // Takes bytes as they are, for tests that cut or overwrite a built file before it is loaded.
    explicit Loaded(std::vector<uint8_t> raw) : bytes(std::move(raw)) {
        song = fixture::load(bytes, &reason, &truncation);
    }
    // Empty when nothing was missing from the file. Though declared below the constructors, it is
    // already constructed when their bodies pass its address to the loader.
    std::string truncation;
    // A refused module leaves song null, which songFree answers with false, so refusals need no
    // check here.
    ~Loaded() { songFree(song); }
    // Cells lie row after row with one cell per channel, so with 2 channels row 1, channel 1 is
    // cell 3. Nothing is range-checked, and the song must have loaded.
    const Cell& cell(int pattern, int row, int channel) const {
        return song->patterns[pattern].cells[row * song->channelCount + channel];
    }
    // Instrument and sample count from 0 here, while the loader's messages count from 1. An
    // unfilled slot points to emptySample, so an instrument without samples can be read too.
    const Sample& sample(int instrument, int s = 0) const {
        return *song->instruments[instrument].samples[s];
    }
};

TEST(Loader, UnpacksPatternCells) {
    ModuleDraft draft;
    draft.channels = 2;
    fixture::PatternDraft pattern;
    pattern.rows = 2;
    // A first byte with its top bit set is a mask: bits 0 to 4 tell which of note, instrument,
    // volume, effect and parameter follow, and the others become 0. 0x83 has bits 0 and 1, 0x98
    // has bits 3 and 4, 0x90 has bit 4. Without the top bit the byte is itself the note of a full
    // five-byte cell, as 61 is.
    pattern.packed = {
        0x83, 49,   3,                 // note and instrument
        0x98, 0x0F, 0x06,              // effect and parameter
        0x90, 0x22,                    // parameter alone
        61,   130,  0x40, 0x0C, 0x20,  // a full cell; note 61, instrument 130 becomes 0
    };
    draft.patterns = {pattern};
    draft.orders = {0};
    Loaded loaded(draft);
    ASSERT_NE(loaded.song, nullptr) << loaded.reason;
    const uint8_t expected[4][5] = {
        {49, 3, 0, 0, 0}, {0, 0, 0, 0x0F, 0x06}, {0, 0, 0, 0, 0x22}, {61, 0, 0x40, 0x0C, 0x20}};
    for (int c = 0; c < 4; ++c) {
        // Comparing raw memory relies on Cell starting with its five bytes in file order, with no
        // padding between them.
        EXPECT_EQ(std::memcmp(&loaded.cell(0, c / 2, c % 2), expected[c], 5), 0) << "cell " << c;
    }
}

// Tests both sides of two limits. Note 97 becomes keyOffNote and 96 stays a note; instrument 128
// is kept and 129 becomes 0.
TEST(Loader, KeyOffAndInstrumentBytes) {
    ModuleDraft draft;
    fixture::cell(draft, 0, 0, 0) = {97, 129, 0, 0, 0};
    fixture::cell(draft, 0, 1, 0) = {96, 128, 0, 0, 0};
    Loaded loaded(draft);
    ASSERT_NE(loaded.song, nullptr) << loaded.reason;
    EXPECT_EQ(loaded.cell(0, 0, 0).note, keyOffNote);
    EXPECT_EQ(loaded.cell(0, 0, 0).instrument, 0);
    EXPECT_EQ(loaded.cell(0, 1, 0).note, 96);
    EXPECT_EQ(loaded.cell(0, 1, 0).instrument, 128);
}

TEST(Loader, PatternCountsAndMissingPatterns) {
    ModuleDraft draft;
    draft.orders = {0, 3, 1};
    draft.patterns.assign(2, fixture::PatternDraft{});
    draft.patterns[1].rows = 32;
    draft.patterns[1].emptyPacked = true;
    Loaded loaded(draft);
    ASSERT_NE(loaded.song, nullptr) << loaded.reason;
    // The highest order is 3, so patterns 0 to 3 count as used, and patternCount rises from the 2
    // stored to 4.
    EXPECT_EQ(loaded.song->usedPatternCount, 4);
    EXPECT_EQ(loaded.song->patternCount, 4);
    EXPECT_EQ(loaded.song->patterns[1].rows, 32);
    ASSERT_NE(loaded.song->patterns[1].cells, nullptr);
    // Patterns 2 and 3 are not in the file. They get 64 rows and cells of their own, so an order
    // that names them has something to play.
    for (int p : {2, 3}) {
        EXPECT_EQ(loaded.song->patterns[p].rows, 64);
        EXPECT_NE(loaded.song->patterns[p].cells, nullptr);
    }

    ModuleDraft stored = draft;
    stored.orders = {0, 1, 0};
    stored.orders.resize(5, 1);
    stored.songLength = 2;  // order entries past the length are ignored
    stored.patterns.assign(6, fixture::PatternDraft{});
    Loaded more(stored);
    ASSERT_NE(more.song, nullptr) << more.reason;
    // Here the file stores more than the orders use: the highest order is 1, which makes 2 used
    // patterns, while patternCount stays at the 6 stored.
    EXPECT_EQ(more.song->usedPatternCount, 2);
    EXPECT_EQ(more.song->patternCount, 6);
}

// The low two bits of the type choose the loop and 0x10 marks 16-bit data. File lengths are in
// bytes and the loader's are in frames, so the 0x11 case halves and rounds down: 1001, 100 and 401
// become 500, 50 and 200. A loop from 30 over 50 frames is cut at frame 40, which leaves 10. A
// sample without a loop gets the range from 0 to its full length.
TEST(Loader, SampleLoopsAndLengths) {
    struct Case {
        const char* name;
        uint8_t type;
        uint32_t lengthBytes, loopStart, loopLength;
        uint8_t mode;
        uint32_t length, frameLoopStart, frameLoopLength;
    } cases[] = {
        {"no loop covers the sample", 0, 40, 10, 20, loopNone, 40, 0, 40},
        {"forward", 1, 40, 10, 20, loopForward, 40, 10, 20},
        {"type 3 is ping-pong", 3, 40, 10, 20, loopPingPong, 40, 10, 20},
        {"zero-length forward loop", 1, 40, 10, 0, loopNone, 40, 0, 40},
        {"zero-length ping-pong loop", 2, 40, 10, 0, loopNone, 40, 0, 40},
        {"odd 16-bit length", 0x11, 1001, 100, 401, loopForward, 500, 50, 200},
        {"loop reaching past the end is cut", 1, 40, 30, 50, loopForward, 40, 30, 10},
        {"loop starting past the end becomes no loop", 1, 40, 60, 10, loopNone, 40, 0, 40},
    };
    for (const Case& c : cases) {
        ModuleDraft draft;
        fixture::InstrumentDraft instrument;
        fixture::SampleDraft sample;
        sample.data.assign(c.lengthBytes, 1);
        sample.type = c.type;
        sample.loopStart = c.loopStart;
        sample.loopLength = c.loopLength;
        instrument.samples = {sample};
        draft.instruments = {instrument};
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr) << c.name << ": " << loaded.reason;
        const Sample& s = loaded.sample(0);
        EXPECT_EQ(s.loopMode, c.mode) << c.name;
        EXPECT_EQ(s.length, c.length) << c.name;
        EXPECT_EQ(s.loopStart, c.frameLoopStart) << c.name;
        EXPECT_EQ(s.loopLength, c.frameLoopLength) << c.name;
    }
}

TEST(Loader, OddSixteenBitLengthLeavesItsLastByteInTheStream) {
    // 1001 bytes make 500 frames and 1000 bytes are read: the next sample
    // starts one byte early, on the stray byte.
    ModuleDraft draft;
    fixture::InstrumentDraft instrument;
    fixture::SampleDraft wide;
    wide.type = 0x10;
    wide.data.assign(1001, 0);
    // The stray byte is not zero, so it shows up in the next sample's first frame.
    wide.data[1000] = 7;
    fixture::SampleDraft narrow;
    narrow.data = {5, 1};
    instrument.samples = {wide, narrow};
    draft.instruments = {instrument};
    Loaded loaded(draft);
    ASSERT_NE(loaded.song, nullptr) << loaded.reason;
    const Sample& second = loaded.sample(0, 1);
    // The second sample reads the bytes 7 and 5 instead of 5 and 1. As deltas they add up to 7 and
    // 12, and 8-bit frames are scaled by 256.
    EXPECT_EQ(second.data[0], 7 * 256);
    EXPECT_EQ(second.data[1], 12 * 256);
}

// Stored bytes are differences, summed at the sample's own width before 8-bit frames are scaled by
// 256. So 0x7F + 2 wraps to -127 and gives -0x7F00, and 0x7FFF + 2 wraps to -32767. In the loop
// cases the loop covers frames 1 and 2, so frame 3, which decodes to 1024, is overwritten with
// frame 1 (512) for a forward loop or frame 2 (768) for ping-pong.
TEST(Loader, DeltaDecodingAndGuardFrames) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint8_t type;
        uint32_t loopStart, loopLength;
        std::vector<int16_t> frames;  // the frames, then the guard frame
    } cases[] = {
        {"8-bit deltas", {1, 1, 1}, 0, 0, 0, {256, 512, 768, 0}},
        {"8-bit wrap", {0x7F, 0x02}, 0, 0, 0, {0x7F00, -0x7F00, 0}},
        {"16-bit deltas",
         {0x00, 0x10, 0x00, 0x10, 0x01, 0x00},
         0x10,
         0,
         0,
         {0x1000, 0x2000, 0x2001, 0}},
        {"16-bit wrap", {0xFF, 0x7F, 0x02, 0x00}, 0x10, 0, 0, {32767, -32767, 0}},
        {"forward guard copies the loop start over frame 3",
         {1, 1, 1, 1},
         1,
         1,
         2,
         {256, 512, 768, 512, 0}},
        {"ping-pong guard copies the loop end over frame 3",
         {1, 1, 1, 1},
         2,
         1,
         2,
         {256, 512, 768, 768, 0}},
    };
    for (const Case& c : cases) {
        ModuleDraft draft;
        fixture::InstrumentDraft instrument;
        fixture::SampleDraft sample;
        sample.data = c.bytes;
        sample.type = c.type;
        sample.loopStart = c.loopStart;
        sample.loopLength = c.loopLength;
        instrument.samples = {sample};
        draft.instruments = {instrument};
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr) << c.name << ": " << loaded.reason;
        const Sample& s = loaded.sample(0);
        // Reads one frame beyond the sample's length, so the loader has to provide that frame, and
        // it must be zero.
        std::vector<int16_t> frames(s.data, s.data + c.frames.size());
        EXPECT_EQ(frames, c.frames) << c.name;
        // The frame before data must be readable as well, so data cannot point at the very start
        // of its allocation.
        EXPECT_EQ(s.data[-1], 0) << c.name << ": the frame before the sample reads as zero";
    }
}

// The loop runs from frame 10 to 29, so its guard is frame 30, which would decode to 31 * 256. A
// forward loop puts frame 10 (2816) there and ping-pong puts frame 29 (7680).
TEST(Loader, ForwardAndPingPongGuardAtFrame30) {
    for (uint8_t type : {uint8_t{1}, uint8_t{2}}) {
        ModuleDraft draft;
        fixture::InstrumentDraft instrument;
        fixture::SampleDraft sample;
        sample.data.assign(40, 1);  // frames 256, 512, ...
        sample.type = type;
        sample.loopStart = 10;
        sample.loopLength = 20;
        instrument.samples = {sample};
        draft.instruments = {instrument};
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr);
        const Sample& s = loaded.sample(0);
        EXPECT_EQ(s.data[30], type == 1 ? s.data[10] : s.data[29]);
        // If these two were equal, the check above could not tell one kind of guard from the
        // other.
        EXPECT_NE(s.data[10], s.data[29]);
    }
}

TEST(Loader, InstrumentFields) {
    ModuleDraft draft;
    fixture::InstrumentDraft instrument = fixture::toneInstrument({1, 2, 3});
    instrument.fadeout = 300;
    instrument.volume.points = {{0, 64}};
    instrument.volume.type = envelopeOn;  // one point is not an envelope
    instrument.panning.points = {{0, 32}, {10, 0}};
    instrument.panning.type = envelopeOn;
    // Sample slots run from 0 to 15, yet the map entry 20 is expected back unchanged.
    instrument.sampleMap[5] = 20;
    draft.instruments = {instrument, instrument};
    draft.instruments[1].samples.push_back(draft.instruments[1].samples[0]);
    draft.instruments.push_back(fixture::InstrumentDraft{});  // no samples
    Loaded loaded(draft);
    ASSERT_NE(loaded.song, nullptr) << loaded.reason;
    const Instrument& first = loaded.song->instruments[0];
    // The loader doubles the stored fadeout of 300.
    EXPECT_EQ(first.fadeout, 600);
    // The volume envelope is switched on in the file, but with a single point the loader clears
    // its type. The panning envelope has two points and stays on.
    EXPECT_EQ(first.volType, 0);
    EXPECT_EQ(first.panType, envelopeOn);
    EXPECT_EQ(first.panEnv[1].x, 10);
    EXPECT_EQ(first.sampleMap[5], 20);
    const Instrument& second = loaded.song->instruments[1];
    EXPECT_EQ(second.sampleCount, 2);
    EXPECT_NE(second.samples[1], &emptySample);
    // Unused slots share the one emptySample, compared here by address, so a slot can be followed
    // without a null check. The instrument with no samples gets the same in slot 0.
    for (int s = 2; s < 16; ++s) {
        EXPECT_EQ(second.samples[s], &emptySample);
    }
    const Instrument& empty = loaded.song->instruments[2];
    EXPECT_EQ(empty.sampleCount, 0);
    EXPECT_EQ(empty.samples[0], &emptySample);
    EXPECT_NE(loaded.song->tickFunction, nullptr);
    EXPECT_EQ(loaded.song->initialGlobalVolume, 64);
}

TEST(Loader, SixteenSamplesFitSeventeenAreRefused) {
    ModuleDraft draft;
    fixture::InstrumentDraft instrument = fixture::toneInstrument({1});
    instrument.samples.assign(16, instrument.samples[0]);
    draft.instruments = {instrument};
    Loaded sixteen(draft);
    EXPECT_NE(sixteen.song, nullptr) << sixteen.reason;

    draft.instruments[0].samples.push_back(instrument.samples[0]);
    // A sound instrument goes in front, so the message must name the second one, counting from 1,
    // rather than the first.
    draft.instruments.insert(draft.instruments.begin(), fixture::toneInstrument({1}));
    Loaded seventeen(draft);
    EXPECT_EQ(seventeen.song, nullptr);
    EXPECT_EQ(seventeen.reason, "instrument 2 has 17 samples (at most 16)");
}

// Each draft breaks one limit, and the reason must match word for word, including the offending
// number.
TEST(Loader, RefusesWhatItCannotHold) {
    struct Case {
        const char* name;
        ModuleDraft draft;
        const char* reason;
    };
    std::vector<Case> cases;
    {
        ModuleDraft s;
        s.channels = 33;
        cases.push_back({"33 channels", s, "33 channels (at most 32)"});
    }
    {
        ModuleDraft s;
        s.songLength = 0;
        cases.push_back({"no orders", s, "song length 0 (1 to 256 supported)"});
    }
    {
        ModuleDraft s;
        s.songLength = 300;
        cases.push_back({"too many orders", s, "song length 300 (1 to 256 supported)"});
    }
    {
        ModuleDraft s;
        s.bpm = 0;
        cases.push_back({"no tempo", s, "default BPM 0"});
    }
    for (const auto& [bpm, reason] :
         {std::pair{0xFFFF, "default BPM 65535"}, std::pair{0x8000, "default BPM 32768"}}) {
        ModuleDraft s;
        // The draft holds a signed tempo, so 0xFFFF goes in as -1. The bits in the file are the
        // same, and the loader must report them as 65535.
        s.bpm = static_cast<int16_t>(bpm);
        cases.push_back({"a tempo the header word holds unsigned", s, reason});
    }
    {
        ModuleDraft s;
        // The limit of 256 applies to patterns without cell data, whose rows cost the file
        // nothing. A pattern of 300 rows with stored cells loads, as a later test shows.
        s.patterns[0].rows = 300;
        s.patterns[0].emptyPacked = true;
        cases.push_back({"long empty pattern", s,
                         "pattern 0 has 300 empty rows (at most 256 without cell data)"});
    }
    for (const Case& c : cases) {
        Loaded loaded(c.draft);
        EXPECT_EQ(loaded.song, nullptr) << c.name;
        EXPECT_EQ(loaded.reason, c.reason) << c.name;
    }

    // Sixteen of the 17 signature bytes are right and the last is '!' instead of a space, so the
    // whole signature has to be compared.
    Loaded wrong(std::vector<uint8_t>{'E', 'x', 't', 'e', 'n', 'd', 'e', 'd', ' ', 'M', 'o', 'd',
                                      'u', 'l', 'e', ':', '!'});
    EXPECT_EQ(wrong.song, nullptr);
    EXPECT_EQ(wrong.reason, "not an XM module (no \"Extended Module: \" signature)");
    Loaded empty(std::vector<uint8_t>{});
    EXPECT_EQ(empty.reason, "the file is empty");
}

// Puts something in the main sections of a module, for the tests that cut and corrupt it: notes
// that move across three channels, a second pattern left empty, a volume envelope, and two
// instruments with 300 looped frames each.
ModuleDraft richModule() {
    ModuleDraft draft;
    draft.channels = 3;
    draft.orders = {0, 1};
    draft.patterns.assign(2, fixture::PatternDraft{});
    for (int row = 0; row < 64; ++row) {
        fixture::cell(draft, 0, row, row % 3) = {static_cast<uint8_t>(1 + row), 1, 0x40, 0x0A,
                                                 0x0F};
    }
    fixture::InstrumentDraft instrument =
        fixture::toneInstrument(std::vector<int8_t>(300, 20), 1, 10, 100);
    instrument.volume.points = {{0, 64}, {10, 0}};
    instrument.volume.type = envelopeOn;
    draft.instruments = {instrument, instrument};
    return draft;
}

// A header may be shorter than the 276 bytes of a full order table: its
// size field says where the patterns start. A small module with such a
// header is complete, though its file ends before byte 336; cut inside its
// header, it is not.
TEST(Loader, AHeaderAsLongAsItsSizeSays) {
    ModuleDraft draft;
    draft.orders = {0, 1, 0, 1};
    draft.patterns.assign(2, fixture::PatternDraft{});
    std::vector<uint8_t> bytes = fixture::build(draft);
    // The size counts from byte 60 and includes its own field: 20 bytes of fixed fields and 4
    // orders. Bytes 84 to 335, the rest of the order table, are then removed, and the new size is
    // written at byte 60.
    constexpr uint32_t headerSize = 20 + 4;
    bytes.erase(bytes.begin() + 60 + headerSize, bytes.begin() + 60 + 276);
    std::memcpy(bytes.data() + 60, &headerSize, 4);
    // Makes sure the module really ends before a full header would, or the test would prove
    // nothing.
    ASSERT_LT(bytes.size(), 336u);
    {
        Loaded loaded(bytes);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        EXPECT_EQ(loaded.truncation, "");
        EXPECT_EQ(loaded.song->songLength, 4);
        EXPECT_EQ(std::vector<uint8_t>(loaded.song->orderTable, loaded.song->orderTable + 4),
                  draft.orders);
        EXPECT_EQ(loaded.song->patterns[1].rows, 64);
    }
    // Keeps 83 of the 84 bytes up to the header's end, so the last order is missing. The song
    // still loads, and the truncation text tells of the cut.
    Loaded cut(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 60 + headerSize - 1));
    ASSERT_NE(cut.song, nullptr) << cut.reason;
    // Searching backwards from position 0 can match at the start alone, so this tests how the text
    // begins and leaves its ending open.
    EXPECT_EQ(cut.truncation.rfind("the file ends at byte 83, inside the module header", 0), 0u)
        << cut.truncation;
}

TEST(Loader, EveryCutLoadsWithItsMissingBytesZeroOrSaysWhyNot) {
    std::vector<uint8_t> whole = fixture::build(richModule());
    {
        Loaded loaded(whole);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        EXPECT_EQ(loaded.truncation, "");
    }
    // Below byte 79 the tempo is missing (0) or the file is no module.
    for (size_t size = 0; size < whole.size(); ++size) {
        Loaded loaded(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)));
        if (size < 79) {
            EXPECT_EQ(loaded.song, nullptr) << "cut at " << size;
            EXPECT_FALSE(loaded.reason.empty()) << "cut at " << size;
            continue;
        }
        // A file of 79 bytes includes byte 78, the low byte of the tempo. The missing high byte
        // reads as zero, which still leaves a usable tempo.
        ASSERT_NE(loaded.song, nullptr) << "cut at " << size << ": " << loaded.reason;
        EXPECT_EQ(loaded.truncation.rfind("the file ends at byte " + std::to_string(size), 0), 0u)
            << "cut at " << size << ": " << loaded.truncation;
        for (int i = 0; i < loaded.song->instrumentCount; ++i) {
            // A frame takes at least one byte, so a sample longer than the file would mean its
            // header was believed without the data to back it.
            EXPECT_LE(loaded.sample(i).length, size) << "cut at " << size;
        }
    }
}

// The sample data is the last thing in the file, so cutting the end takes frames and nothing else.
// With 150 frames left the loop from 10 to 109 still fits. With 50 it is cut to 40 frames, and
// with 5 its start lies past the end, so it becomes no loop. With none left the song still loads.
TEST(Loader, ASampleCutByTheEndOfTheFileKeepsTheFramesThere) {
    std::vector<int8_t> frames(300);
    for (int i = 0; i < 300; ++i) {
        // The product wraps in 8 bits but neighbouring frames still differ, so a shifted or
        // repeated frame is noticed.
        frames[i] = static_cast<int8_t>(i * 7);
    }
    ModuleDraft draft;
    draft.instruments = {fixture::toneInstrument(frames, 1, 10, 100)};
    std::vector<uint8_t> whole = fixture::build(draft);
    struct Case {
        size_t missing;  // bytes cut off the end
        uint32_t length, loopStart, loopLength;
        uint8_t mode;
    } cases[] = {
        {0, 300, 10, 100, loopForward}, {150, 150, 10, 100, loopForward},
        {250, 50, 10, 40, loopForward}, {295, 5, 0, 5, loopNone},
        {300, 0, 0, 0, loopNone},
    };
    for (const Case& c : cases) {
        size_t size = whole.size() - c.missing;
        Loaded loaded(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(size)));
        ASSERT_NE(loaded.song, nullptr) << c.missing << ": " << loaded.reason;
        const Sample& s = loaded.sample(0);
        EXPECT_EQ(s.length, c.length) << c.missing;
        EXPECT_EQ(s.loopStart, c.loopStart) << c.missing;
        EXPECT_EQ(s.loopLength, c.loopLength) << c.missing;
        EXPECT_EQ(s.loopMode, c.mode) << c.missing;
        uint32_t guard = s.loopStart + s.loopLength;  // a copy of the loop's start
        for (uint32_t i = 0; i < s.length; ++i) {
            // The guard is skipped because it no longer holds its own frame: in the uncut sample,
            // frame 110 holds frame 10. With 250 bytes missing the guard is frame 50, just past
            // the frames compared here.
            if (i != guard || s.loopMode != loopForward) {
                ASSERT_EQ(s.data[i], frames[i] * 256) << c.missing << ", frame " << i;
            }
        }
        if (s.loopMode == loopForward) {
            EXPECT_EQ(s.data[s.loopStart + s.loopLength], s.data[s.loopStart]) << c.missing;
        }
        std::string expected =
            c.missing == 0 ? ""
                           : "the file ends at byte " + std::to_string(size) +
                                 ", inside the sample data of instrument 1 (sample 1 keeps " +
                                 std::to_string(c.length) + " of its 300 frames)";
        EXPECT_EQ(loaded.truncation, expected);
    }
    // 16-bit frames: an odd byte left over is no frame.
    fixture::SampleDraft wide;
    wide.data.assign(200, 1);
    wide.type = 0x10;
    draft.instruments[0].samples = {wide};
    whole = fixture::build(draft);
    // 200 bytes less 101 leave 99, which make 49 frames and one odd byte.
    whole.resize(whole.size() - 101);
    Loaded cut(whole);
    ASSERT_NE(cut.song, nullptr) << cut.reason;
    EXPECT_EQ(cut.sample(0).length, 49u);
}

TEST(Loader, WhatTheTablesCannotReachLoadsAndCostsNothing) {
    {
        ModuleDraft draft;
        draft.channels = 0;
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        EXPECT_EQ(loaded.song->channelCount, 0);
    }
    {
        ModuleDraft draft;
        draft.patterns[0].rows = 300;
        // A note in the last row shows that the cells past row 255 are read as well.
        fixture::cell(draft, 0, 299, 0) = {49, 0, 0, 0, 0};
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        EXPECT_EQ(loaded.song->patterns[0].rows, 300);
        EXPECT_EQ(loaded.cell(0, 299, 0).note, 49);
    }
    {
        // Patterns past 255 are read past (the instrument after them loads)
        // but not kept: no order can name them.
        ModuleDraft draft;
        draft.patterns.assign(300, fixture::PatternDraft{});
        // A row count unlike the others shows that the header of pattern 299 itself was read, even
        // though its cells are not kept.
        draft.patterns[299].rows = 2;
        draft.instruments = {fixture::toneInstrument({1, 2, 3})};
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        EXPECT_EQ(loaded.song->patternCount, 300);
        EXPECT_NE(loaded.song->patterns[255].cells, nullptr);
        EXPECT_EQ(loaded.song->patterns[256].cells, nullptr);
        EXPECT_EQ(loaded.song->patterns[299].rows, 2);
        EXPECT_EQ(loaded.sample(0).length, 3u);
        EXPECT_EQ(loaded.truncation, "");
    }
    {
        // Cells name instruments 1..128: the ones after them are not read.
        ModuleDraft draft;
        draft.instruments.assign(130, fixture::toneInstrument({1}));
        Loaded loaded(draft);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        EXPECT_EQ(loaded.song->instrumentCount, 128);
    }
    {
        // A small file that claims 65535 patterns and instruments and a
        // sample of nearly 4 GB holds no more than its own bytes.
        ModuleDraft draft;
        draft.instruments = {fixture::toneInstrument({1, 2, 3})};
        std::vector<uint8_t> bytes = fixture::build(draft);
        // The file ends with the sample's 3 data bytes, and before them comes its 40-byte header,
        // which starts with the length. Bytes 70 to 73 hold the pattern and instrument counts.
        size_t sampleHeader = bytes.size() - 3 - 40;
        for (size_t at : {size_t{70}, size_t{71}, size_t{72}, size_t{73}, sampleHeader,
                          sampleHeader + 1, sampleHeader + 2, sampleHeader + 3}) {
            bytes[at] = 0xFF;
        }
        Loaded loaded(bytes);
        ASSERT_NE(loaded.song, nullptr) << loaded.reason;
        // The instrument count is capped at 128, while the pattern count is kept as claimed, so
        // patternCount does not tell how many patterns have cells.
        EXPECT_EQ(loaded.song->instrumentCount, 128);
        EXPECT_EQ(loaded.song->patternCount, 65535);
        EXPECT_FALSE(loaded.truncation.empty());
    }
}

TEST(Loader, RandomAndCorruptedBytesNeverBreakIt) {
    std::vector<uint8_t> whole = fixture::build(richModule());
    // The fixed seed gives the same bytes on each run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = whole;
        int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i) {
            bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        // The cut comes before the refill below, and a round divisible by 15 gets both. The new
        // size may be 0, which tries the empty file too.
        if (round % 3 == 0) {
            bytes.resize(random() % bytes.size());
        }
        if (round % 5 == 0) {
            // Starts after the 17-byte signature, so that most of these files get past the
            // signature check and reach the parsing behind it.
            for (size_t i = 17; i < bytes.size(); ++i) {
                bytes[i] = static_cast<uint8_t>(random());
            }
        }
        Loaded loaded(bytes);
        // Loading and refusing are both fine here, as long as a refusal gives its reason. The
        // song, if there is one, is freed at the end of the round, so the cleanup of odd songs is
        // tried too.
        if (loaded.song == nullptr) {
            EXPECT_FALSE(loaded.reason.empty());
        }
    }
}

TEST(Loader, TheEmbeddedPlaceholderIsRefused) {
    // Embedded data counts as a real module when it is longer than 4 bytes and its first four are
    // not all zero. The size is tested first, so short data is not read past its end. A real
    // module must load and be freed, while a placeholder must give null.
    if (moduleDataSize > 4 && (moduleData[0] | moduleData[1] | moduleData[2] | moduleData[3])) {
        Song* song = songLoad();
        EXPECT_NE(song, nullptr);
        EXPECT_TRUE(songFree(song));
    } else {
        EXPECT_EQ(songLoad(), nullptr);
    }
    EXPECT_FALSE(songFree(nullptr));
}

}  // namespace
