// The run's soundtrack mixed offline: the intro's start of playback and its
// block filling, without a device, so that sample 0 is what the device plays
// first and tick 0 of the picture falls on it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "audio/output.h"

constexpr int32_t soundtrackRate = outputRate;
// As long as the run: 2000 ticks at 70 Hz, 28.57 s (1,260,000 frames); the
// whole invitation's ticks with allPages.
int64_t soundtrackFrames();

// Mixes the soundtrack and hands it on in blocks of interleaved stereo
// frames, in order; the sink returns false to stop early. False (with the
// reason) when the embedded song does not load or the sink stopped.
bool mixSoundtrack(const std::function<bool(const int16_t* samples, int64_t frames)>& sink,
                   std::string& reason);

struct WavFile;

// Mixes the soundtrack into a WAV file made by wavCreate and completes it
// (wavComplete), still pending: it is put in place by the caller once the
// rest of the run is whole too. Discards it when anything failed.
bool mixSoundtrackToWav(WavFile& wav, std::string& reason);
