#include "replay/loader.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "replay/channel.h"
#include "replay/memfile.h"
#include "replay/row.h"
#include "replay/song.h"

namespace {

constexpr char signature[] = "Extended Module: ";
constexpr int32_t signatureLength = 17;
constexpr int32_t maxPatterns = 256;
constexpr int32_t maxRows = 256;
constexpr int32_t maxInstruments = 128;
constexpr int32_t maxOrders = 256;
// Spare frames after every sample, and zero frames ahead of it.
constexpr uint32_t spareFrames = 8;
constexpr uint32_t leadFrames = 8;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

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

bool readExact(void* destination, int32_t count) {
    return memfileRead(destination, count) == count;
}

int32_t bytesLeft() { return memoryFile.moduleSize - memoryFile.cursor; }

// A seek to base + distance, kept inside the signed 32-bit range first.
void seekTo(int64_t position) {
    if (position > INT32_MAX) {
        position = INT32_MAX;
    }
    if (position < INT32_MIN) {
        position = INT32_MIN;
    }
    memfileSeek(static_cast<int32_t>(position), seekSet);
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

bool loadHeader(Song& song, int32_t& storedPatterns, std::string* reason) {
    uint8_t bytes[4 + 6 + 2 + 264] = {};
    memfileSeek(60, seekSet);
    if (!readExact(bytes, sizeof bytes)) {
        return refuse(reason, "the file ends inside the module header");
    }
    uint32_t headerSize = le32(bytes);
    song.songLength = static_cast<int16_t>(le16(bytes + 4));
    song.restartOrder = static_cast<int16_t>(le16(bytes + 6));
    song.channelCount = static_cast<int16_t>(le16(bytes + 8));
    storedPatterns = le16(bytes + 10);
    song.instrumentCount = static_cast<int16_t>(le16(bytes + 12));
    song.songFlags = le16(bytes + 14);
    song.defaultSpeed = static_cast<int16_t>(le16(bytes + 16));
    song.defaultBpm = static_cast<int16_t>(le16(bytes + 18));
    std::memcpy(song.orderTable, bytes + 20, sizeof song.orderTable);
    seekTo(60 + int64_t{headerSize});

    if (song.songLength < 1 || song.songLength > maxOrders) {
        return refuse(reason, "song length %d (1 to %d supported)", song.songLength, maxOrders);
    }
    if (song.channelCount < 1 || song.channelCount > maxChannels) {
        return refuse(reason, "%d channels (1 to %d supported)", song.channelCount, maxChannels);
    }
    if (storedPatterns > maxPatterns) {
        return refuse(reason, "%d patterns (at most %d)", storedPatterns, maxPatterns);
    }
    if (song.instrumentCount < 0 || song.instrumentCount > maxInstruments) {
        return refuse(reason, "%d instruments (at most %d)", song.instrumentCount, maxInstruments);
    }
    if (song.defaultBpm < 1) {
        return refuse(reason, "default BPM %d", song.defaultBpm);
    }
    return true;
}

bool loadPattern(Song& song, int32_t index, std::string* reason) {
    uint8_t header[9] = {};
    if (!readExact(header, sizeof header)) {
        return refuse(reason, "the file ends inside the header of pattern %d", index);
    }
    Pattern& pattern = song.patterns[index];
    int32_t rows = le16(header + 5);
    uint16_t packedSize = le16(header + 7);
    if (rows > maxRows) {
        return refuse(reason, "pattern %d has %d rows (at most %d)", index, rows, maxRows);
    }
    pattern.rows = rows;
    int32_t cellCount = rows * song.channelCount;
    if (cellCount <= 0) {
        return true;
    }
    if (packedSize > 0 && cellCount > bytesLeft()) {
        return refuse(reason, "the file ends inside the cells of pattern %d", index);
    }
    pattern.cells = static_cast<Cell*>(std::calloc(static_cast<size_t>(cellCount), sizeof(Cell)));
    if (packedSize == 0) {
        return true;
    }
    for (int32_t c = 0; c < cellCount; ++c) {
        uint8_t bytes[5] = {};
        uint8_t first = 0;
        if (!readExact(&first, 1)) {
            return refuse(reason, "the file ends inside the cells of pattern %d", index);
        }
        if (first & 0x80) {
            for (int32_t field = 0; field < 5; ++field) {
                if ((first & (1 << field)) && !readExact(&bytes[field], 1)) {
                    return refuse(reason, "the file ends inside the cells of pattern %d", index);
                }
            }
        } else {
            bytes[0] = first;
            if (!readExact(bytes + 1, 4)) {
                return refuse(reason, "the file ends inside the cells of pattern %d", index);
            }
        }
        Cell& cell = pattern.cells[c];
        cell = {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]};
        if (cell.note == 97) {
            cell.note = keyOffNote;
        }
        if (cell.instrument > 128) {
            cell.instrument = 0;
        }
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

bool loadSampleHeader(Sample& sample, SampleFormat& format) {
    uint8_t header[40] = {};
    if (!readExact(header, sizeof header)) {
        return false;
    }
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
    // A loop that reaches past the sample is cut at its end, so that the
    // guard frame and the mixer's reads stay inside the frames.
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
    return true;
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

// The instrument header up to its sample headers, which the stream is left
// at; the sample count in sampleCount.
bool loadInstrumentHeader(Instrument& instrument, int32_t index, int32_t& sampleCount,
                          std::string* reason) {
    int32_t start = memfileTell();
    uint8_t head[4] = {};
    uint8_t countBytes[2] = {};
    if (!readExact(head, 4)) {
        return refuse(reason, "the file ends inside instrument %d", index + 1);
    }
    uint32_t headerSize = le32(head);
    memfileSeek(23, seekCurrent);
    if (!readExact(countBytes, 2)) {
        return refuse(reason, "the file ends inside instrument %d", index + 1);
    }
    sampleCount = le16(countBytes);
    if (sampleCount > maxSamplesPerInstrument) {
        return refuse(reason, "instrument %d has %d samples (at most %d)", index + 1, sampleCount,
                      maxSamplesPerInstrument);
    }
    instrument.sampleCount = sampleCount;
    if (sampleCount > 0) {
        uint8_t bytes[4 + 96 + 48 + 48 + 16] = {};
        if (!readExact(bytes, sizeof bytes)) {
            return refuse(reason, "the file ends inside instrument %d", index + 1);
        }
        readInstrumentFields(instrument, bytes);
    }
    seekTo(start + int64_t{headerSize});
    return true;
}

// The sample headers: one record per sample, emptySample in the other slots.
bool loadSampleHeaders(Instrument& instrument, int32_t index, bool* sixteenBit, int64_t& dataBytes,
                       std::string* reason) {
    dataBytes = 0;
    for (int32_t s = 0; s < instrument.sampleCount; ++s) {
        Sample sample = {};
        SampleFormat format = {};
        if (!loadSampleHeader(sample, format)) {
            return refuse(reason, "the file ends inside the sample headers of instrument %d",
                          index + 1);
        }
        sixteenBit[s] = format.sixteenBit;
        dataBytes += int64_t{sample.length} * (format.sixteenBit ? 2 : 1);
        auto* record = static_cast<Sample*>(std::calloc(1, sizeof(Sample)));
        *record = sample;
        instrument.samples[s] = record;
    }
    return true;
}

// The sample data, after the last sample header, decoded into frames.
bool loadSampleData(Instrument& instrument, int32_t index, const bool* sixteenBit,
                    std::string* reason) {
    for (int32_t s = 0; s < instrument.sampleCount; ++s) {
        Sample& sample = *instrument.samples[s];
        if (sample.length == 0) {
            continue;
        }
        int32_t byteCount = static_cast<int32_t>(sample.length * (sixteenBit[s] ? 2 : 1));
        auto* raw = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(byteCount)));
        bool complete = readExact(raw, byteCount);
        if (complete) {
            sample.data = allocateFrames(sample.length);
            decodeSample(sample, raw, sixteenBit[s]);
        }
        std::free(raw);
        if (!complete) {
            return refuse(reason, "the file ends inside the sample data of instrument %d",
                          index + 1);
        }
    }
    return true;
}

bool loadInstrument(Song& song, int32_t index, std::string* reason) {
    Instrument& instrument = song.instruments[index];
    int32_t sampleCount = 0;
    if (!loadInstrumentHeader(instrument, index, sampleCount, reason)) {
        return false;
    }
    for (Sample*& slot : instrument.samples) {
        slot = &emptySample;
    }
    if (sampleCount == 0) {
        return true;
    }
    bool sixteenBit[maxSamplesPerInstrument] = {};
    int64_t dataBytes = 0;
    if (!loadSampleHeaders(instrument, index, sixteenBit, dataBytes, reason)) {
        return false;
    }
    if (dataBytes > bytesLeft()) {
        return refuse(reason, "the file ends inside the sample data of instrument %d", index + 1);
    }
    return loadSampleData(instrument, index, sixteenBit, reason);
}

bool loadSong(Song& song, std::string* reason) {
    char head[signatureLength] = {};
    memfileSeek(0, seekSet);
    if (memoryFile.moduleSize == 0) {
        return refuse(reason, "the file is empty");
    }
    memfileRead(head, signatureLength);
    if (std::memcmp(head, signature, signatureLength) != 0) {
        return refuse(reason, "not an XM module (no \"Extended Module: \" signature)");
    }
    song.tickFunction = songTick;
    song.initialGlobalVolume = 64;

    int32_t storedPatterns = 0;
    if (!loadHeader(song, storedPatterns, reason)) {
        return false;
    }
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
    for (int32_t p = 0; p < storedPatterns; ++p) {
        if (!loadPattern(song, p, reason)) {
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
        if (!loadInstrument(song, i, reason)) {
            return false;
        }
    }
    return true;
}

}  // namespace

Song* songLoadCurrent(std::string* reason) {
    auto* song = static_cast<Song*>(std::calloc(1, sizeof(Song)));
    if (!loadSong(*song, reason)) {
        songFree(song);
        return nullptr;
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
