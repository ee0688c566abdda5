#include "audio/mixer.h"

#include <cmath>

#include "audio/output.h"
#include "audio/voice.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

constexpr double fractionScale = 1.0 / 2147483648.0;   // 2^-31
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

struct Gains {
    float left;
    float right;
};

// The volume a ramp has reached, as a whole number, kept in 0..255 so that
// a gain a hair past silence or full volume can never wrap round to the
// other end.
inline uint8_t appliedVolume(double gain) {
    const double rounded = std::nearbyint(gain * 255.0);
    return static_cast<uint8_t>(rounded < 0.0 ? 0 : (rounded > 255.0 ? 255 : rounded));
}

// The frame at position: linear interpolation with the 31 top bits of the
// fraction.
inline double frameAt(const int16_t* data, uint64_t position) {
    int32_t i = static_cast<int32_t>(static_cast<uint32_t>(position >> 32));
    double t = static_cast<double>(static_cast<uint32_t>(position) >> 1) * fractionScale;
    double a = data[i];
    double b = data[i + 1];
    return a + t * (b - a);
}

// The lowest fraction bit is dropped before every advance.
inline uint64_t advance(uint64_t position, uint64_t signedStep) {
    return (position & ~uint64_t{1}) + signedStep;
}

// Frames at constant gains, two at a time. After the first advance every
// position is the one before plus the step without its lowest bit, so the
// two frames of a pair are worked out side by side, each with exactly the
// arithmetic of a single frame.
uint64_t mixSteady(float* out, int32_t frames, const int16_t* data, uint64_t position,
                   uint64_t signedStep, Gains gains) {
    int32_t pairs = frames >> 1;
#if defined(__SSE2__)
    const __m128d gain =
        _mm_set_pd(static_cast<double>(gains.right), static_cast<double>(gains.left));
    const __m128d scale = _mm_set1_pd(fractionScale);
    for (int32_t j = 0; j < pairs; ++j, out += 4) {
        uint64_t p0 = position;
        uint64_t p1 = advance(p0, signedStep);
        position = advance(p1, signedStep);
        int32_t i0 = static_cast<int32_t>(static_cast<uint32_t>(p0 >> 32));
        int32_t i1 = static_cast<int32_t>(static_cast<uint32_t>(p1 >> 32));
        __m128d a = _mm_cvtepi32_pd(_mm_setr_epi32(data[i0], data[i1], 0, 0));
        __m128d b = _mm_cvtepi32_pd(_mm_setr_epi32(data[i0 + 1], data[i1 + 1], 0, 0));
        __m128d t = _mm_mul_pd(_mm_cvtepi32_pd(_mm_setr_epi32(
                                   static_cast<int32_t>(static_cast<uint32_t>(p0) >> 1),
                                   static_cast<int32_t>(static_cast<uint32_t>(p1) >> 1), 0, 0)),
                               scale);
        __m128d v = _mm_add_pd(a, _mm_mul_pd(t, _mm_sub_pd(b, a)));
        __m128 sums = _mm_loadu_ps(out);
        __m128d first = _mm_add_pd(_mm_cvtps_pd(sums), _mm_mul_pd(_mm_unpacklo_pd(v, v), gain));
        __m128d second = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(sums, sums)),
                                    _mm_mul_pd(_mm_unpackhi_pd(v, v), gain));
        _mm_storeu_ps(out, _mm_movelh_ps(_mm_cvtpd_ps(first), _mm_cvtpd_ps(second)));
    }
#else
    for (int32_t j = 0; j < pairs; ++j, out += 4) {
        double v0 = frameAt(data, position);
        position = advance(position, signedStep);
        double v1 = frameAt(data, position);
        position = advance(position, signedStep);
        out[0] = static_cast<float>(out[0] + v0 * static_cast<double>(gains.left));
        out[1] = static_cast<float>(out[1] + v0 * static_cast<double>(gains.right));
        out[2] = static_cast<float>(out[2] + v1 * static_cast<double>(gains.left));
        out[3] = static_cast<float>(out[3] + v1 * static_cast<double>(gains.right));
    }
#endif
    if (frames & 1) {
        double v = frameAt(data, position);
        position = advance(position, signedStep);
        out[0] = static_cast<float>(out[0] + v * static_cast<double>(gains.left));
        out[1] = static_cast<float>(out[1] + v * static_cast<double>(gains.right));
    }
    return position;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define INVTRO_WIDE_MIXER 1
// Frames i and i + 1 of a position as one word, frame i in the low half.
__attribute__((target("avx2"))) inline int32_t framePair(const int16_t* data, uint64_t position) {
    int32_t pair;
    __builtin_memcpy(&pair, data + static_cast<int32_t>(static_cast<uint32_t>(position >> 32)), 4);
    return pair;
}

// The 31 top bits of a position's fraction.
__attribute__((target("avx2"))) inline int32_t halfFraction(uint64_t position) {
    return static_cast<int32_t>(static_cast<uint32_t>(position) >> 1);
}

// mixSteady four frames at a time on processors with AVX2, lane by lane
// the same double arithmetic (the target has no fused multiply-add, so
// nothing is contracted).
__attribute__((target("avx2"))) uint64_t mixSteadyWide(float* out, int32_t frames,
                                                       const int16_t* data, uint64_t position,
                                                       uint64_t signedStep, Gains gains) {
    const __m256d gain = _mm256_setr_pd(gains.left, gains.right, gains.left, gains.right);
    const __m256d scale = _mm256_set1_pd(fractionScale);
    int32_t quads = frames >> 2;
    for (int32_t j = 0; j < quads; ++j, out += 8) {
        // Scalars, not arrays: an array of positions went through the stack
        // and stalled the vector loads that read it back.
        uint64_t p0 = position;
        uint64_t p1 = advance(p0, signedStep);
        uint64_t p2 = advance(p1, signedStep);
        uint64_t p3 = advance(p2, signedStep);
        position = advance(p3, signedStep);
        __m128i words = _mm_setr_epi32(framePair(data, p0), framePair(data, p1),
                                       framePair(data, p2), framePair(data, p3));
        __m128i fractions =
            _mm_setr_epi32(halfFraction(p0), halfFraction(p1), halfFraction(p2), halfFraction(p3));
        __m256d a = _mm256_cvtepi32_pd(_mm_srai_epi32(_mm_slli_epi32(words, 16), 16));
        __m256d b = _mm256_cvtepi32_pd(_mm_srai_epi32(words, 16));
        __m256d t = _mm256_mul_pd(_mm256_cvtepi32_pd(fractions), scale);
        __m256d v = _mm256_add_pd(a, _mm256_mul_pd(t, _mm256_sub_pd(b, a)));
        __m256d low = _mm256_permute4x64_pd(v, 0x50);   // v0 v0 v1 v1
        __m256d high = _mm256_permute4x64_pd(v, 0xFA);  // v2 v2 v3 v3
        __m256d sumsLow = _mm256_cvtps_pd(_mm_loadu_ps(out));
        __m256d sumsHigh = _mm256_cvtps_pd(_mm_loadu_ps(out + 4));
        _mm_storeu_ps(out, _mm256_cvtpd_ps(_mm256_add_pd(sumsLow, _mm256_mul_pd(low, gain))));
        _mm_storeu_ps(out + 4, _mm256_cvtpd_ps(_mm256_add_pd(sumsHigh, _mm256_mul_pd(high, gain))));
    }
    return mixSteady(out, frames & 3, data, position, signedStep, gains);
}
#endif

// The position after frames silent frames: the mix is left as it stands
// (adding a zero changes no sum that reaches the output), and after the
// first advance every advance adds the step without its lowest bit.
uint64_t skipSilent(int32_t frames, uint64_t position, uint64_t signedStep) {
    if (frames <= 0) {
        return position;
    }
    position = advance(position, signedStep);
    return position + static_cast<uint64_t>(frames - 1) * (signedStep & ~uint64_t{1});
}

// Frames under a volume ramp: the gains move after each frame, kept in
// double from frame to frame; left and right hold the gains reached.
uint64_t mixRamp(float* out, int32_t frames, const int16_t* data, uint64_t position,
                 uint64_t signedStep, double& left, double& right, double incLeft,
                 double incRight) {
#if defined(__SSE2__)
    // Both sides in one register, each lane the arithmetic of its side.
    __m128d gains = _mm_set_pd(right, left);
    const __m128d increments = _mm_set_pd(incRight, incLeft);
    for (int32_t j = 0; j < frames; ++j, out += 2) {
        double v = frameAt(data, position);
        position = advance(position, signedStep);
        __m128d sums =
            _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(out))));
        sums = _mm_add_pd(sums, _mm_mul_pd(_mm_set1_pd(v), gains));
        _mm_store_sd(reinterpret_cast<double*>(out), _mm_castps_pd(_mm_cvtpd_ps(sums)));
        gains = _mm_add_pd(gains, increments);
    }
    left = _mm_cvtsd_f64(gains);
    right = _mm_cvtsd_f64(_mm_unpackhi_pd(gains, gains));
#else
    for (int32_t j = 0; j < frames; ++j, out += 2) {
        double v = frameAt(data, position);
        position = advance(position, signedStep);
        out[0] = static_cast<float>(out[0] + v * left);
        out[1] = static_cast<float>(out[1] + v * right);
        left += incLeft;
        right += incRight;
    }
#endif
    return position;
}

uint64_t reflectAtStart(uint64_t position, int32_t& direction, uint64_t start, uint64_t end);

uint64_t reflectAtEnd(uint64_t position, int32_t& direction, uint64_t start, uint64_t end) {
    for (;;) {
        position = 2 * end - 1 - position;
        direction = voiceBackward;
        if (static_cast<int32_t>(position >> 32) >= static_cast<int32_t>(start >> 32)) {
            return position;
        }
        position = 2 * start - 1 - position;
        direction = voiceForward;
        if (static_cast<int32_t>(position >> 32) < static_cast<int32_t>(end >> 32)) {
            return position;
        }
    }
}

uint64_t reflectAtStart(uint64_t position, int32_t& direction, uint64_t start, uint64_t end) {
    position = 2 * start - 1 - position;
    direction = voiceForward;
    if (static_cast<int32_t>(position >> 32) < static_cast<int32_t>(end >> 32)) {
        return position;
    }
    return reflectAtEnd(position, direction, start, end);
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
    if (distance < boundaryLimit) {
        uint64_t numerator = distance >> 8;
        uint64_t denominator = voice.step >> 8;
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

using SteadyMixer = uint64_t (*)(float*, int32_t, const int16_t*, uint64_t, uint64_t, Gains);

// The widest steady loop the processor runs, chosen once.
SteadyMixer chooseSteadyMixer() {
#if defined(INVTRO_WIDE_MIXER)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return mixSteadyWide;
    }
#endif
    return mixSteady;
}

const SteadyMixer steadyMixer = chooseSteadyMixer();

// Mixes one span of a voice (the ramp already set up) and returns the
// position after it; a ramp moves the applied volumes and its frames left.
uint64_t mixSpan(Voice& voice, float* out, int32_t frames, const Ramp& ramp) {
    const int16_t* data = voice.sample->data;
    uint64_t signedStep = voice.direction == voiceForward ? voice.step : 0 - voice.step;
    if (ramp.frames == 0) {
        if (voice.targetLeft == 0 && voice.targetRight == 0) {
            return skipSilent(frames, voice.position, signedStep);
        }
        Gains gains = {gainOf(voice.targetLeft), gainOf(voice.targetRight)};
        return steadyMixer(out, frames, data, voice.position, signedStep, gains);
    }
    uint64_t position = mixRamp(out, frames, data, voice.position, signedStep, voice.rampGainLeft,
                                voice.rampGainRight, ramp.incLeft, ramp.incRight);
    if (frames > 0) {
        voice.currentLeft = appliedVolume(voice.rampGainLeft);
        voice.currentRight = appliedVolume(voice.rampGainRight);
    }
    voice.rampRemaining -= frames;
    return position;
}

// Takes a voice that has reached its boundary round its loop; false when
// the sample has no loop and the voice has ended.
bool wrapAtBoundary(Voice& voice) {
    const Sample& sample = *voice.sample;
    uint32_t endFrame = sample.loopStart + sample.loopLength;
    uint64_t position = voice.position;
    if (sample.loopMode == loopForward) {
        // The boundary count sheds 8 bits, so a span can end up to 255 units
        // short of the end. One loop length back from there lies below the
        // loop start; for a loop from frame 0 that is integer word -1 (the
        // zero frame ahead of the data, as a ping-pong reflection at frame 0
        // reaches). The words compare signed, as the reflections' do: taken
        // unsigned, -1 walked down from 2^32 one loop length at a time.
        uint32_t word = static_cast<uint32_t>(position >> 32);
        do {
            word -= sample.loopLength;
        } while (static_cast<int32_t>(word) >= static_cast<int32_t>(endFrame));
        voice.position = uint64_t{word} << 32 | (position & 0xFFFFFFFFu);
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
    int32_t i = 0;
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
