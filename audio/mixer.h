// The mixer: the voices interpolated and volume-ramped into the float mix
// buffer, and the conversion of mixed frames into 16-bit PCM.
#pragma once

#include <cstdint>

// 1/255, the gain of one volume step.
constexpr float gainScale = 0.003921569f;

// Adds voices 0..31 into frames frames of interleaved stereo floats.
void mixVoices(float* mix, int32_t frames);
// Rounds (to nearest, ties to even) and clamps 2 x frames floats into 16-bit samples.
void pcm16FromMix(int16_t* pcm, const float* mix, int32_t frames);
