#include "audio/mixer.h"

#include <cmath>

#include "audio/loop_wrap.h"
#include "audio/mix_span.h"
#include "audio/mix_span_x86.h"
#include "audio/output.h"
#include "audio/voice.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

constexpr uint64_t boundaryLimit = uint64_t{1} << 56;  // integer word 2^24

// A double rounded to single precision, for certain: GCC 12 (whose C++
// mode takes excess precision as "fast") may otherwise carry the double on
// where a float value is converted back, as its vectoriser did with the
// gains of both sides.
inline float toFloat(double value) {
    float rounded = static_cast<float>(value);
#if defined(__GNUC__) && defined(__SSE2__)
    asm("" : "+x"(rounded));
#endif
    return rounded;
}

// The gain of a volume 0..255.
inline float gainOf(uint8_t volume) { return toFloat(volume * static_cast<double>(gainScale)); }

// The volume a ramp has reached, as a whole number, kept in 0..255 so that
// a gain a hair past silence or full volume can never wrap round to the
// other end.
inline uint8_t appliedVolume(double gain) {
    const double rounded = std::nearbyint(gain * 255.0);
    return static_cast<uint8_t>(rounded < 0.0 ? 0 : (rounded > 255.0 ? 255 : rounded));
}

// A stretch of one voice that the mixer works through in one go.
struct Span {
    int32_t frames;
    bool boundary;  // the span ends where the voice reaches its loop or sample end
};

// Frames up to the boundary, counted with 8 bits shed from both sides, or
// all remaining frames when the boundary lies beyond them.
Span spanToBoundary(const Voice& voice, int32_t remaining) {
    const Sample& sample = *voice.sample;
    uint64_t start = uint64_t{sample.loopStart} << 32;
    uint64_t end = uint64_t{sample.loopStart + sample.loopLength} << 32;
    uint64_t distance =
        voice.direction == voiceForward ? end - voice.position : voice.position - start;
    // The count sheds 8 bits of the step, so it can come out one frame high;
    // a stretch or a ramp that ends on that frame leaves the voice past its
    // boundary, where the distance wraps round to nearly 2^64. It has
    // reached the boundary: no frame is mixed before the loop takes it back
    // (or the sample ends), rather than reading on past the sample's frames.
    if (static_cast<int64_t>(distance) < 0) {
        return {0, true};
    }
    if (distance < boundaryLimit) {
        uint64_t numerator = distance >> 8;
        uint64_t denominator = voice.step >> 8;
        // k <= remaining exactly when numerator <= remaining x denominator:
        // most spans end before the boundary, and need no division to say so.
        uint64_t reach;
        if (!__builtin_mul_overflow(static_cast<uint64_t>(remaining), denominator, &reach) &&
            numerator > reach) {
            return {remaining, false};
        }
        uint64_t k = numerator / denominator + (numerator % denominator != 0 ? 1 : 0);
        if (k <= static_cast<uint64_t>(remaining)) {
            return {static_cast<int32_t>(k), true};
        }
    }
    return {remaining, false};
}

// The volume ramp of a span: no frames when none runs.
struct Ramp {
    int32_t frames;
    float incLeft;
    float incRight;
};

// The per-frame increment that takes a side from current to target over a ramp.
float rampIncrement(uint8_t target, uint8_t current) {
    return toFloat((target - current) * static_cast<double>(gainScale) * audioOutput.invRampLength);
}

// Continues the running ramp while its targets stand, or sets up a new one
// from the applied volumes toward the targets. A ramp goes on from the exact
// gains it has reached, not from the whole volumes reported after each span:
// rounded at every cut, a ramp cut into spans of a few frames (a short loop
// at a high pitch) lost its progress each time and never reached its target.
Ramp rampSetUp(Voice& voice) {
    if (voice.rampRemaining != 0 && voice.targetLeft == voice.rampTargetLeft &&
        voice.targetRight == voice.rampTargetRight) {
        return {voice.rampRemaining, voice.rampIncLeft, voice.rampIncRight};
    }
    voice.rampTargetLeft = voice.targetLeft;
    voice.rampTargetRight = voice.targetRight;
    Ramp ramp = {0, 0.0f, 0.0f};
    if (voice.targetLeft != voice.currentLeft) {
        ramp.incLeft = rampIncrement(voice.targetLeft, voice.currentLeft);
        ramp.frames = audioOutput.rampLength;
    }
    if (voice.targetRight != voice.currentRight) {
        ramp.incRight = rampIncrement(voice.targetRight, voice.currentRight);
        ramp.frames = audioOutput.rampLength;
    }
    voice.rampRemaining = ramp.frames;
    if (ramp.frames != 0) {
        voice.rampIncLeft = ramp.incLeft;
        voice.rampIncRight = ramp.incRight;
        voice.rampGainLeft = gainOf(voice.currentLeft);
        voice.rampGainRight = gainOf(voice.currentRight);
    }
    return ramp;
}

// Ramps up to 2^20 frames take their gains in closed form (SpanGains).
constexpr int32_t closedFormRampLimit = int32_t{1} << 20;

// The position after frames frames: after the first advance every advance
// adds the step without its lowest bit.
uint64_t positionAfter(int32_t frames, uint64_t position, uint64_t signedStep) {
    if (frames <= 0) {
        return position;
    }
    position = (position & ~uint64_t{1}) + signedStep;
    return position + static_cast<uint64_t>(frames - 1) * (signedStep & ~uint64_t{1});
}

// Mixes one span of a voice (the ramp already set up) and returns the
// position after it; a ramp moves its gains, the applied volumes and its
// frames left. A silent voice only moves on: adding a zero changes no sum
// that reaches the output.
uint64_t mixSpan(Voice& voice, float* out, int32_t frames, const Ramp& ramp) {
    uint64_t signedStep = voice.direction == voiceForward ? voice.step : 0 - voice.step;
    if (frames <= 0) {
        return voice.position;
    }
    const int16_t* data = voice.sample->data;
    uint64_t position = voice.position & ~uint64_t{1};
    uint64_t stride = signedStep & ~uint64_t{1};
    if (ramp.frames == 0) {
        if (voice.targetLeft != 0 || voice.targetRight != 0) {
            SpanGains gains = {gainOf(voice.targetLeft), gainOf(voice.targetRight), 0.0, 0.0};
            spanLoops().steady(out, frames, data, position, stride, gains);
        }
        return positionAfter(frames, voice.position, signedStep);
    }
    SpanGains gains = {voice.rampGainLeft, voice.rampGainRight, ramp.incLeft, ramp.incRight};
    if (audioOutput.rampLength <= closedFormRampLimit) {
        spanLoops().ramp(out, frames, data, position, stride, gains);
        gains.left += frames * gains.incLeft;
        gains.right += frames * gains.incRight;
    } else {
        mixRampSerial(out, frames, data, position, stride, gains);
    }
    voice.rampGainLeft = gains.left;
    voice.rampGainRight = gains.right;
    voice.currentLeft = appliedVolume(gains.left);
    voice.currentRight = appliedVolume(gains.right);
    voice.rampRemaining -= frames;
    return positionAfter(frames, voice.position, signedStep);
}

// Takes a voice that has reached its boundary round its loop; false when
// the sample has no loop and the voice has ended.
bool wrapAtBoundary(Voice& voice) {
    const Sample& sample = *voice.sample;
    uint32_t endFrame = sample.loopStart + sample.loopLength;
    uint64_t position = voice.position;
    if (sample.loopMode == loopForward) {
        // The boundary count sheds 8 bits, so a span can end up to 255 units
        // short of the end; at a high pitch it ends far past it.
        voice.position = wrapForwardLoop(position, sample.loopLength, endFrame);
        return true;
    }
    if (sample.loopMode == loopPingPong) {
        uint64_t start = uint64_t{sample.loopStart} << 32;
        uint64_t end = uint64_t{endFrame} << 32;
        voice.position = voice.direction == voiceForward
                             ? reflectAtEnd(position, voice.direction, start, end)
                             : reflectAtStart(position, voice.direction, start, end);
        return true;
    }
    voice.sample = nullptr;
    voice.position = 0;
    return false;
}

// The voice over frames frames, span by span: each span stops at the next
// boundary or where a ramp ends, whichever comes first.
void mixVoice(Voice& voice, float* out, int32_t frames) {
    int32_t remaining = frames;
    while (remaining > 0) {
        Span span = spanToBoundary(voice, remaining);
        Ramp ramp = rampSetUp(voice);
        if (ramp.frames != 0 && ramp.frames < span.frames) {
            span = {ramp.frames, false};  // the ramp ends before the boundary
        }
        voice.position = mixSpan(voice, out, span.frames, ramp);
        if (span.boundary && !wrapAtBoundary(voice)) {
            return;
        }
        out += 2 * span.frames;
        remaining -= span.frames;
    }
}

}  // namespace

void mixVoices(float* mix, int32_t frames) {
    if (frames < 1) {
        return;
    }
    for (int32_t v = 0; v < mixedVoiceCount; ++v) {
        if (voices[v].sample != nullptr) {
            mixVoice(voices[v], mix, frames);
        }
    }
}

void pcm16FromMix(int16_t* pcm, const float* mix, int32_t frames) {
    if (frames <= 0 || pcm == nullptr || mix == nullptr) {
        return;
    }
    int32_t count = 2 * frames;
    static const Pcm16Loop wide = widePcm16Loop();
    int32_t i = wide != nullptr ? wide(pcm, mix, count) : 0;
#if defined(__SSE2__)
    // Rounding to nearest even, then saturation to 16 bits; the mix never
    // comes near the 2^31 where the conversion gives up.
    for (; i + 8 <= count; i += 8) {
        __m128i low = _mm_cvtps_epi32(_mm_loadu_ps(mix + i));
        __m128i high = _mm_cvtps_epi32(_mm_loadu_ps(mix + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pcm + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i) {
        float rounded = std::nearbyint(mix[i]);
        pcm[i] = static_cast<int16_t>(rounded < -32768.0f ? -32768
                                                          : (rounded > 32767.0f ? 32767 : rounded));
    }
}
