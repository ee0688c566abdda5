// Channel effects and volume-column commands: their row-tick actions, the
// later ticks of a row (processTick), and the small operations both use.
#pragma once

#include <cstdint>

#include "replay/channel.h"
#include "replay/song.h"

// Effect numbers as the XM format counts them, each with the letter a
// tracker shows it by (the number's own digit up to F).
constexpr uint8_t effectArpeggio = 0;            // 0
constexpr uint8_t effectPortaUp = 1;             // 1
constexpr uint8_t effectPortaDown = 2;           // 2
constexpr uint8_t effectTonePorta = 3;           // 3
constexpr uint8_t effectVibrato = 4;             // 4
constexpr uint8_t effectTonePortaSlide = 5;      // 5
constexpr uint8_t effectVibratoSlide = 6;        // 6
constexpr uint8_t effectTremolo = 7;             // 7
constexpr uint8_t effectSetPanning = 8;          // 8
constexpr uint8_t effectSampleOffset = 9;        // 9
constexpr uint8_t effectVolumeSlide = 10;        // A
constexpr uint8_t effectPositionJump = 11;       // B
constexpr uint8_t effectSetVolume = 12;          // C
constexpr uint8_t effectPatternBreak = 13;       // D
constexpr uint8_t effectExtended = 14;           // E
constexpr uint8_t effectSpeed = 15;              // F
constexpr uint8_t effectGlobalVolume = 16;       // G
constexpr uint8_t effectGlobalVolumeSlide = 17;  // H
constexpr uint8_t effectKeyOff = 20;             // K
constexpr uint8_t effectEnvelopePosition = 21;   // L
constexpr uint8_t effectPanningSlide = 25;       // P
constexpr uint8_t effectMultiRetrig = 27;        // R
constexpr uint8_t effectTremor = 29;             // T
constexpr uint8_t effectExtraFinePorta = 33;     // X

// Volume-column commands, the high nibble of a volume byte above 0x50 (0x10
// to 0x50 set the volume to the byte less 0x10), each with its tracker sign.
constexpr uint8_t volumeColumnSlideDown = 0x6;     // -
constexpr uint8_t volumeColumnSlideUp = 0x7;       // +
constexpr uint8_t volumeColumnFineDown = 0x8;      // D
constexpr uint8_t volumeColumnFineUp = 0x9;        // U
constexpr uint8_t volumeColumnVibratoSpeed = 0xA;  // S
constexpr uint8_t volumeColumnVibrato = 0xB;       // V
constexpr uint8_t volumeColumnSetPanning = 0xC;    // P
constexpr uint8_t volumeColumnPanLeft = 0xD;       // L
constexpr uint8_t volumeColumnPanRight = 0xE;      // R
constexpr uint8_t volumeColumnTonePorta = 0xF;     // M

// Every tick other than the row tick.
void processTick(Song& song);

// The row-tick action of a nonzero volume byte.
void volumeColumnRow(Channel& channel, uint8_t volumeByte);
// The row-tick action of an effect other than B, D and F.
void effectRow(Song& song, Channel& channel, const Sample& sample, const Instrument& instrument,
               uint8_t effect, uint8_t parameter);

void tonePortaStep(Channel& channel);
void vibratoApply(Channel& channel);
void tremoloStep(Channel& channel);
void tremorStep(Channel& channel);
