#include "replay/loader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/little_endian.h"
#include "replay/channel.h"
#include "replay/memfile.h"
#include "replay/module_reader.h"
#include "replay/row.h"
#include "replay/song.h"

namespace {

constexpr char signature[] = "Extended Module: ";
constexpr int32_t signatureLength = 17;
constexpr int32_t maxRows = 256;
constexpr int32_t maxOrders = 256;
// Patterns the order table can name (its entries are bytes), and
// instruments a cell can name (1..128): the ones past them never play.
constexpr int32_t playablePatterns = 256;
constexpr int32_t playableInstruments = 128;
// Spare frames after every sample, and zero frames ahead of it.
constexpr uint32_t spareFrames = 8;
constexpr uint32_t leadFrames = 8;

bool refuse(std::string* reason, const char* format, ...) {
    if (reason != nullptr) {
        char text[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        *reason = text;
    }
    return false;
}

int16_t* allocateFrames(uint32_t length) {
    auto* block = static_cast<int16_t*>(
        std::calloc(size_t{leadFrames} + length + spareFrames, sizeof(int16_t)));
    return block + leadFrames;
}

void freeFrames(int16_t* data) {
    if (data != nullptr) {
        std::free(data - leadFrames);
    }
}

// The refusals that protect memory and termination: the order table and the
// channel table hold 256 orders and 32 channels, and a tempo of 0 would
// make ticks of no length.
bool loadHeader(Song& song, ModuleReader& in, int32_t& storedPatterns, std::string* reason) {
    uint8_t bytes[4 + 6 + 2 + 264];
    in.position = 60;
    moduleRead(in, bytes, 4);
    uint32_t headerSize = le32(bytes);
    // The header ends where its size says: the bytes read past it (the
    // order table's tail, which no order plays) are taken as they lie,
    // and a file that ends among them is not cut short in its header.
    const uint32_t inHeader = headerSize < sizeof bytes ? (headerSize > 4 ? headerSize : 4)
                                                        : static_cast<uint32_t>(sizeof bytes);
    moduleRead(in, bytes + 4, static_cast<int32_t>(inHeader - 4));
    ModuleReader beyond = in;
    moduleRead(beyond, bytes + inHeader, static_cast<int32_t>(sizeof bytes - inHeader));
    uint16_t songLength = le16(bytes + 4);
    uint16_t channelCount = le16(bytes + 8);
    song.restartOrder = static_cast<int16_t>(le16(bytes + 6));
    storedPatterns = le16(bytes + 10);
    uint16_t instrumentCount = le16(bytes + 12);
    song.songFlags = le16(bytes + 14);
    song.defaultSpeed = static_cast<int16_t>(le16(bytes + 16));
    song.defaultBpm = static_cast<int16_t>(le16(bytes + 18));
    std::memcpy(song.orderTable, bytes + 20, sizeof song.orderTable);
    in.position = 60 + int64_t{headerSize};
    if (songLength < 1 || songLength > maxOrders) {
        return refuse(reason, "song length %d (1 to %d supported)", songLength, maxOrders);
    }
    if (channelCount > maxChannels) {
        return refuse(reason, "%d channels (at most %d)", channelCount, maxChannels);
    }
    if (song.defaultBpm < 1) {
        return refuse(reason, "default BPM %u", static_cast<unsigned>(le16(bytes + 18)));
    }
    song.songLength = static_cast<int16_t>(songLength);
    song.channelCount = static_cast<int16_t>(channelCount);
    song.instrumentCount = static_cast<int16_t>(
        instrumentCount < playableInstruments ? instrumentCount : playableInstruments);
    return true;
}

// One packed cell: a mask byte naming the fields that follow, or the note
// and the other four fields.
void readCell(ModuleReader& in, Cell& cell) {
    uint8_t bytes[5] = {};
    moduleRead(in, bytes, 1);
    if (bytes[0] & 0x80) {
        uint8_t mask = bytes[0];
        bytes[0] = 0;
        for (int32_t field = 0; field < 5; ++field) {
            if (mask & (1 << field)) {
                moduleRead(in, &bytes[field], 1);
            }
        }
    } else {
        moduleRead(in, bytes + 1, 4);
    }
    cell = {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]};
    if (cell.note == 97) {
        cell.note = keyOffNote;
    }
    if (cell.instrument > 128) {
        cell.instrument = 0;
    }
}

// A pattern of more than the format's 256 rows is held when the file has
// its cells (a byte each at least); without them its empty rows would take
// memory that nothing in the file pays for. A pattern the order table
// cannot name is read past, not kept.
bool loadPattern(Song& song, ModuleReader& in, int32_t index, std::string* reason) {
    uint8_t header[9];
    in.part = "the header of pattern";
    in.partNumber = index;
    moduleRead(in, header, sizeof header);
    Pattern& pattern = song.patterns[index];
    int32_t rows = le16(header + 5);
    uint16_t packedSize = le16(header + 7);
    pattern.rows = rows;
    int32_t cellCount = rows * song.channelCount;
    bool playable = index < playablePatterns;
    if (cellCount <= 0 || (packedSize == 0 && !playable)) {
        return true;
    }
    if (rows > maxRows && packedSize == 0) {
        return refuse(reason, "pattern %d has %d empty rows (at most %d without cell data)", index,
                      rows, maxRows);
    }
    Cell scratch;
    if (playable) {
        pattern.cells =
            static_cast<Cell*>(std::calloc(static_cast<size_t>(cellCount), sizeof(Cell)));
    }
    in.part = "the cells of pattern";
    for (int32_t c = 0; c < cellCount && packedSize > 0; ++c) {
        readCell(in, playable ? pattern.cells[c] : scratch);
    }
    return true;
}

void readEnvelope(EnvelopePoint* points, const uint8_t* bytes) {
    for (int32_t i = 0; i < 12; ++i) {
        points[i].x = le16(bytes + 4 * i);
        points[i].y = le16(bytes + 4 * i + 2);
    }
}

struct SampleFormat {
    bool sixteenBit;
};

// A loop that reaches past the sample is cut at its end, so that the guard
// frame and the mixer's reads stay inside the frames; a loop of no length
// is no loop over the whole sample.
void fitLoop(Sample& sample) {
    if (sample.loopStart > sample.length) {
        sample.loopStart = sample.length;
    }
    if (sample.loopLength > sample.length - sample.loopStart) {
        sample.loopLength = sample.length - sample.loopStart;
    }
    if (sample.loopLength == 0) {
        sample.loopStart = 0;
        sample.loopLength = sample.length;
        sample.loopMode = loopNone;
    }
}

void loadSampleHeader(ModuleReader& in, Sample& sample, SampleFormat& format) {
    uint8_t header[40];
    moduleRead(in, header, sizeof header);
    sample.length = le32(header);
    sample.loopStart = le32(header + 4);
    sample.loopLength = le32(header + 8);
    sample.volume = header[12];
    sample.finetune = static_cast<int8_t>(header[13]);
    uint8_t type = header[14];
    sample.panning = header[15];
    sample.relativeNote = static_cast<int8_t>(header[16]);
    sample.loopMode = loopNone;
    if (type & 1) {
        sample.loopMode = loopForward;
    }
    if (type & 2) {
        sample.loopMode = loopPingPong;
    }
    format.sixteenBit = (type & 0x10) != 0;
    if (sample.loopMode == loopNone) {
        sample.loopStart = 0;
        sample.loopLength = sample.length;
    }
    if (format.sixteenBit) {
        sample.length /= 2;
        sample.loopStart /= 2;
        sample.loopLength /= 2;
    }
    fitLoop(sample);
}

void decodeSample(Sample& sample, const uint8_t* bytes, bool sixteenBit) {
    int16_t* data = sample.data;
    uint16_t previous = 0;
    for (uint32_t i = 0; i < sample.length; ++i) {
        uint16_t delta = sixteenBit ? le16(bytes + 2 * i) : static_cast<uint16_t>(bytes[i] << 8);
        previous = static_cast<uint16_t>(previous + delta);
        data[i] = static_cast<int16_t>(previous);
    }
    uint32_t end = sample.loopStart + sample.loopLength;
    if (sample.loopMode == loopForward) {
        data[end] = data[sample.loopStart];
    } else if (sample.loopMode == loopPingPong) {
        data[end] = data[end - 1];
    }
}

// The fields of an instrument's header after its sample count.
void readInstrumentFields(Instrument& instrument, const uint8_t* bytes) {
    std::memcpy(instrument.sampleMap, bytes + 4, 96);
    readEnvelope(instrument.volEnv, bytes + 100);
    readEnvelope(instrument.panEnv, bytes + 148);
    const uint8_t* b = bytes + 196;
    instrument.volPoints = b[0];
    instrument.panPoints = b[1];
    instrument.volSustain = b[2];
    instrument.volLoopStart = b[3];
    instrument.volLoopEnd = b[4];
    instrument.panSustain = b[5];
    instrument.panLoopStart = b[6];
    instrument.panLoopEnd = b[7];
    instrument.volType = b[8];
    instrument.panType = b[9];
    instrument.vibratoType = b[10];
    instrument.vibratoSweep = b[11];
    instrument.vibratoDepth = b[12];
    instrument.vibratoRate = b[13];
    instrument.fadeout = static_cast<uint16_t>(le16(b + 14) * 2);
    if (instrument.volPoints < 2) {
        instrument.volType = 0;
    }
    if (instrument.panPoints < 2) {
        instrument.panType = 0;
    }
    // Point counts beyond the point arrays would walk off them.
    if (instrument.volPoints > envelopePointSlots) {
        instrument.volPoints = envelopePointSlots;
    }
    if (instrument.panPoints > envelopePointSlots) {
        instrument.panPoints = envelopePointSlots;
    }
}

// The instrument header up to its sample headers, where the reader is left.
// More than 16 samples is refused: an instrument holds 16 slots.
bool loadInstrumentHeader(ModuleReader& in, Instrument& instrument, int32_t number,
                          std::string* reason) {
    int64_t start = in.position;
    uint8_t head[4];
    uint8_t countBytes[2];
    in.part = "instrument";
    in.partNumber = number;
    moduleRead(in, head, 4);
    uint32_t headerSize = le32(head);
    in.position += 23;
    moduleRead(in, countBytes, 2);
    int32_t sampleCount = le16(countBytes);
    if (sampleCount > maxSamplesPerInstrument) {
        return refuse(reason, "instrument %d has %d samples (at most %d)", number, sampleCount,
                      maxSamplesPerInstrument);
    }
    instrument.sampleCount = sampleCount;
    if (sampleCount > 0) {
        uint8_t bytes[4 + 96 + 48 + 48 + 16];
        moduleRead(in, bytes, sizeof bytes);
        readInstrumentFields(instrument, bytes);
    }
    in.position = start + int64_t{headerSize};
    return true;
}

// The sample headers: one record per sample, emptySample in the other slots.
void loadSampleHeaders(ModuleReader& in, Instrument& instrument, bool* sixteenBit) {
    in.part = "the sample headers of instrument";
    for (int32_t s = 0; s < instrument.sampleCount; ++s) {
        Sample sample = {};
        SampleFormat format = {};
        loadSampleHeader(in, sample, format);
        sixteenBit[s] = format.sixteenBit;
        auto* record = static_cast<Sample*>(std::calloc(1, sizeof(Sample)));
        *record = sample;
        instrument.samples[s] = record;
    }
}

// A sample whose data runs past the end of the file keeps the frames the
// file holds, its loop cut to them.
void cutToTheFile(ModuleReader& in, Sample& sample, int32_t number, bool sixteenBit) {
    uint32_t frameBytes = sixteenBit ? 2 : 1;
    int64_t left = moduleBytesLeft(in);
    if (int64_t{sample.length} * frameBytes <= left) {
        return;
    }
    uint32_t kept = static_cast<uint32_t>(left / frameBytes);
    char more[96];
    std::snprintf(more, sizeof more, " (sample %d keeps %u of its %u frames)", number, kept,
                  sample.length);
    moduleNoteEnd(in, more);
    sample.length = kept;
    fitLoop(sample);
}

// The sample data, after the last sample header, decoded into frames.
void loadSampleData(ModuleReader& in, Instrument& instrument, const bool* sixteenBit) {
    in.part = "the sample data of instrument";
    for (int32_t s = 0; s < instrument.sampleCount; ++s) {
        Sample& sample = *instrument.samples[s];
        int64_t fileBytes = int64_t{sample.length} * (sixteenBit[s] ? 2 : 1);
        cutToTheFile(in, sample, s + 1, sixteenBit[s]);
        if (sample.length > 0) {
            int32_t byteCount = static_cast<int32_t>(sample.length * (sixteenBit[s] ? 2 : 1));
            auto* raw = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(byteCount)));
            moduleRead(in, raw, byteCount);
            sample.data = allocateFrames(sample.length);
            decodeSample(sample, raw, sixteenBit[s]);
            std::free(raw);
            fileBytes -= byteCount;
        }
        in.position += fileBytes;  // what the file lacks of this sample
    }
}

bool loadInstrument(Song& song, ModuleReader& in, int32_t index, std::string* reason) {
    Instrument& instrument = song.instruments[index];
    for (Sample*& slot : instrument.samples) {
        slot = &emptySample;
    }
    if (!loadInstrumentHeader(in, instrument, index + 1, reason)) {
        return false;
    }
    bool sixteenBit[maxSamplesPerInstrument] = {};
    loadSampleHeaders(in, instrument, sixteenBit);
    loadSampleData(in, instrument, sixteenBit);
    return true;
}

void allocatePatterns(Song& song, int32_t storedPatterns) {
    int32_t highest = -1;
    for (int32_t i = 0; i < song.songLength; ++i) {
        if (song.orderTable[i] > highest) {
            highest = song.orderTable[i];
        }
    }
    song.usedPatternCount = highest + 1;
    song.patternCount =
        storedPatterns > song.usedPatternCount ? storedPatterns : song.usedPatternCount;
    song.patterns = static_cast<Pattern*>(
        std::calloc(static_cast<size_t>(song.patternCount) + 1, sizeof(Pattern)));
}

bool loadSong(Song& song, ModuleReader& in, std::string* reason) {
    if (memoryFile.moduleSize == 0) {
        return refuse(reason, "the file is empty");
    }
    char head[signatureLength];
    moduleRead(in, head, signatureLength);
    if (std::memcmp(head, signature, signatureLength) != 0) {
        return refuse(reason, "not an XM module (no \"Extended Module: \" signature)");
    }
    song.tickFunction = songTick;
    song.initialGlobalVolume = 64;
    int32_t storedPatterns = 0;
    if (!loadHeader(song, in, storedPatterns, reason)) {
        return false;
    }
    allocatePatterns(song, storedPatterns);
    for (int32_t p = 0; p < storedPatterns; ++p) {
        if (!loadPattern(song, in, p, reason)) {
            return false;
        }
    }
    for (int32_t p = storedPatterns; p < song.usedPatternCount; ++p) {
        song.patterns[p].rows = 64;
        song.patterns[p].cells =
            static_cast<Cell*>(std::calloc(size_t{64} * song.channelCount, sizeof(Cell)));
    }
    song.instruments = static_cast<Instrument*>(
        std::calloc(static_cast<size_t>(song.instrumentCount) + 1, sizeof(Instrument)));
    for (int32_t i = 0; i < song.instrumentCount; ++i) {
        if (!loadInstrument(song, in, i, reason)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Song* songLoadCurrent(std::string* reason, std::string* truncation) {
    auto* song = static_cast<Song*>(std::calloc(1, sizeof(Song)));
    ModuleReader in;
    if (!loadSong(*song, in, reason)) {
        songFree(song);
        return nullptr;
    }
    if (truncation != nullptr) {
        truncation->clear();
        if (in.endedAt >= 0) {
            *truncation =
                "the file ends at byte " + std::to_string(in.endedAt) + ", inside " + in.endedIn;
        }
    }
    return song;
}

Song* songLoad() {
    memfileOpenEmbedded();
    return songLoadCurrent(nullptr);
}

bool songFree(Song* song) {
    if (song == nullptr) {
        return false;
    }
    if (song->instruments != nullptr) {
        for (int32_t i = 0; i < song->instrumentCount; ++i) {
            Instrument& instrument = song->instruments[i];
            for (int32_t s = 0; s < instrument.sampleCount; ++s) {
                Sample* sample = instrument.samples[s];
                if (sample != nullptr && sample != &emptySample) {
                    freeFrames(sample->data);
                    std::free(sample);
                }
            }
        }
        std::free(song->instruments);
    }
    if (song->patterns != nullptr) {
        for (int32_t p = 0; p < song->patternCount; ++p) {
            std::free(song->patterns[p].cells);
        }
        std::free(song->patterns);
    }
    std::free(song);
    return true;
}
