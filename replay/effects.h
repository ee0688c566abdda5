// Channel effects and volume-column commands: their row-tick actions, the
// later ticks of a row (processTick), and the small operations both use.
#pragma once

#include <cstdint>

#include "replay/channel.h"
#include "replay/song.h"

// Effect numbers as the XM format counts them.
constexpr uint8_t effectArpeggio = 0;
constexpr uint8_t effectPortaUp = 1;
constexpr uint8_t effectPortaDown = 2;
constexpr uint8_t effectTonePorta = 3;
constexpr uint8_t effectVibrato = 4;
constexpr uint8_t effectTonePortaSlide = 5;
constexpr uint8_t effectVibratoSlide = 6;
constexpr uint8_t effectTremolo = 7;
constexpr uint8_t effectSetPanning = 8;
constexpr uint8_t effectSampleOffset = 9;
constexpr uint8_t effectVolumeSlide = 10;
constexpr uint8_t effectPositionJump = 11;
constexpr uint8_t effectSetVolume = 12;
constexpr uint8_t effectPatternBreak = 13;
constexpr uint8_t effectExtended = 14;
constexpr uint8_t effectSpeed = 15;
constexpr uint8_t effectGlobalVolume = 16;
constexpr uint8_t effectGlobalVolumeSlide = 17;
constexpr uint8_t effectKeyOff = 20;
constexpr uint8_t effectEnvelopePosition = 21;
constexpr uint8_t effectPanningSlide = 25;
constexpr uint8_t effectMultiRetrig = 27;
constexpr uint8_t effectTremor = 29;
constexpr uint8_t effectExtraFinePorta = 33;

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
