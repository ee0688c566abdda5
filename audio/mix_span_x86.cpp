#include "audio/mix_span_x86.h"

#include "audio/mix_span_frame.h"

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>

// Lane by lane these loops do the double arithmetic of mixFrames. The
// AVX-512 target brings fused multiply-add with it, but the build never
// contracts floating-point expressions (-ffp-contract=off): every product
// and sum is rounded on its own, as mixFrames rounds it.
namespace {

#define INVTRO_AVX2 __attribute__((target("avx2")))
#define INVTRO_AVX512 __attribute__((target("avx512f,avx512vl,avx512bw,avx512dq,bmi2")))

// Frames i and i + 1 at a position as one word, frame i in the low half.
INVTRO_AVX2 inline int32_t framePair(const int16_t* data, uint64_t position) {
    int32_t pair;
    __builtin_memcpy(&pair, data + static_cast<int32_t>(position >> 32), 4);
    return pair;
}

// The fraction of a position, halved to 31 bits.
INVTRO_AVX2 inline int32_t halfFraction(uint64_t position) {
    return static_cast<int32_t>(static_cast<uint32_t>(position) >> 1);
}

// Four frames at a time, each position worked out from the first on its
// own (no chain of advances), the frame pairs read one by one.
template <bool ramped>
INVTRO_AVX2 void spanLoopAvx2(float* out, int32_t frames, const int16_t* data, uint64_t position,
                              uint64_t stride, const SpanGains& gains) {
    const __m256d scale = _mm256_set1_pd(fractionScale);
    const __m256d start = _mm256_setr_pd(gains.left, gains.right, gains.left, gains.right);
    const __m256d increment =
        _mm256_setr_pd(gains.incLeft, gains.incRight, gains.incLeft, gains.incRight);
    __m256d nLow = _mm256_setr_pd(0, 0, 1, 1);
    __m256d nHigh = _mm256_setr_pd(2, 2, 3, 3);
    const __m256d four = _mm256_set1_pd(4);
    const uint64_t stride2 = 2 * stride;
    const uint64_t stride3 = 3 * stride;
    int32_t n = 0;
    for (uint64_t p = position; n + 4 <= frames; n += 4, out += 8, p += 4 * stride) {
        uint64_t p1 = p + stride;
        uint64_t p2 = p + stride2;
        uint64_t p3 = p + stride3;
        __m128i pairs = _mm_setr_epi32(framePair(data, p), framePair(data, p1), framePair(data, p2),
                                       framePair(data, p3));
        __m128i fractions =
            _mm_setr_epi32(halfFraction(p), halfFraction(p1), halfFraction(p2), halfFraction(p3));
        __m128i a = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
        __m256d difference = _mm256_cvtepi32_pd(_mm_sub_epi32(_mm_srai_epi32(pairs, 16), a));
        __m256d t = _mm256_mul_pd(_mm256_cvtepi32_pd(fractions), scale);
        __m256d v = _mm256_add_pd(_mm256_cvtepi32_pd(a), _mm256_mul_pd(t, difference));
        __m256d gainsLow = start;
        __m256d gainsHigh = start;
        if (ramped) {
            gainsLow = _mm256_add_pd(start, _mm256_mul_pd(nLow, increment));
            gainsHigh = _mm256_add_pd(start, _mm256_mul_pd(nHigh, increment));
            nLow = _mm256_add_pd(nLow, four);
            nHigh = _mm256_add_pd(nHigh, four);
        }
        __m256d low = _mm256_permute4x64_pd(v, 0x50);   // v0 v0 v1 v1
        __m256d high = _mm256_permute4x64_pd(v, 0xFA);  // v2 v2 v3 v3
        __m256d sumsLow = _mm256_cvtps_pd(_mm_loadu_ps(out));
        __m256d sumsHigh = _mm256_cvtps_pd(_mm_loadu_ps(out + 4));
        _mm_storeu_ps(out, _mm256_cvtpd_ps(_mm256_add_pd(sumsLow, _mm256_mul_pd(low, gainsLow))));
        _mm_storeu_ps(out + 4,
                      _mm256_cvtpd_ps(_mm256_add_pd(sumsHigh, _mm256_mul_pd(high, gainsHigh))));
    }
    mixFrames<ramped>(out - 2 * n, n, frames, data, position, stride, gains);
}

// Frames i and i + 1 of the first count positions in 64-bit lanes, read one
// by one (the other lanes 0).
struct FramePairs {
    __m512i a;
    __m512i b;
};

INVTRO_AVX512 FramePairs framePairsOneByOne(const int16_t* data, __m512i positions, int32_t count) {
    alignas(64) uint64_t lanes[8];
    alignas(64) int64_t a[8] = {};
    alignas(64) int64_t b[8] = {};
    _mm512_store_si512(lanes, positions);
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = static_cast<int32_t>(lanes[k] >> 32);
        a[k] = data[i];
        b[k] = data[i + 1];
    }
    return {_mm512_load_si512(a), _mm512_load_si512(b)};
}

// The same from frames low to low + extent - 1 (extent at most 64), loaded
// under a mask (the bytes past them are never touched) and picked out by a
// word permute: a lane's index (its frame less low, in the low 6 bits of its
// top word) fetches the frame into that word, and an arithmetic shift
// brings it down.
INVTRO_AVX512 inline FramePairs framePairsNear(const int16_t* data, __m512i positions, int32_t low,
                                               int32_t extent) {
    __m512i offset = _mm512_sub_epi64(positions, _mm512_set1_epi64(int64_t{low} << 32));
    __m512i indexA = _mm512_slli_epi64(offset, 16);
    __m512i indexB = _mm512_add_epi64(indexA, _mm512_set1_epi64(int64_t{1} << 48));
    __m512i pickedA;
    __m512i pickedB;
    if (extent <= 32) {
        __m512i window = _mm512_maskz_loadu_epi16(_bzhi_u32(~0u, extent), data + low);
        pickedA = _mm512_permutexvar_epi16(indexA, window);
        pickedB = _mm512_permutexvar_epi16(indexB, window);
    } else {
        __m512i first = _mm512_loadu_si512(data + low);
        __m512i second = _mm512_maskz_loadu_epi16(_bzhi_u32(~0u, extent - 32), data + low + 32);
        pickedA = _mm512_permutex2var_epi16(first, indexA, second);
        pickedB = _mm512_permutex2var_epi16(first, indexB, second);
    }
    return {_mm512_srai_epi64(pickedA, 48), _mm512_srai_epi64(pickedB, 48)};
}

// The interpolated frames of eight lanes times 2^31, as whole numbers:
// a x 2^31 + (fraction >> 1) x (b - a), below 2^48 in size and so exact
// when converted to double.
INVTRO_AVX512 inline __m512d scaledFrames(const int16_t* data, __m512i positions, int32_t low,
                                          int32_t extent, int32_t count) {
    FramePairs pairs = extent <= 64 ? framePairsNear(data, positions, low, extent)
                                    : framePairsOneByOne(data, positions, count);
    __m512i weight = _mm512_srli_epi32(positions, 1);  // low halves: fraction >> 1
    __m512i slope = _mm512_mul_epi32(weight, _mm512_sub_epi64(pairs.b, pairs.a));
    return _mm512_cvtepi64_pd(_mm512_add_epi64(_mm512_slli_epi64(pairs.a, 31), slope));
}

// Adds count frames (eight when whole, fewer under a mask) of v x gains
// into out: v holds a frame per lane, doubled up to meet the sides' sums.
template <bool whole>
INVTRO_AVX512 inline void addFrames(float* out, __m512d v, __m512d gainsLow, __m512d gainsHigh,
                                    int32_t count) {
    const __m512i lowFrames = _mm512_setr_epi64(0, 0, 1, 1, 2, 2, 3, 3);
    const __m512i highFrames = _mm512_setr_epi64(4, 4, 5, 5, 6, 6, 7, 7);
    __m512d low = _mm512_mul_pd(_mm512_permutexvar_pd(lowFrames, v), gainsLow);
    __m512d high = _mm512_mul_pd(_mm512_permutexvar_pd(highFrames, v), gainsHigh);
    if (whole) {
        __m512d sumsLow = _mm512_cvtps_pd(_mm256_loadu_ps(out));
        __m512d sumsHigh = _mm512_cvtps_pd(_mm256_loadu_ps(out + 8));
        _mm256_storeu_ps(out, _mm512_cvtpd_ps(_mm512_add_pd(sumsLow, low)));
        _mm256_storeu_ps(out + 8, _mm512_cvtpd_ps(_mm512_add_pd(sumsHigh, high)));
        return;
    }
    uint32_t floatMask = _bzhi_u32(~0u, 2 * count);
    __mmask8 lowMask = static_cast<__mmask8>(floatMask);
    __mmask8 highMask = static_cast<__mmask8>(floatMask >> 8);
    __m512d sumsLow = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(lowMask, out));
    __m512d sumsHigh = _mm512_cvtps_pd(_mm256_maskz_loadu_ps(highMask, out + 8));
    _mm256_mask_storeu_ps(out, lowMask, _mm512_cvtpd_ps(_mm512_add_pd(sumsLow, low)));
    _mm256_mask_storeu_ps(out + 8, highMask, _mm512_cvtpd_ps(_mm512_add_pd(sumsHigh, high)));
}

// The gains of eight frames from frame n, doubled up per side as addFrames
// takes them.
struct GroupGains {
    __m512d low;
    __m512d high;
};

template <bool ramped>
INVTRO_AVX512 inline GroupGains groupGains(__m512d start, __m512d increment, int32_t n) {
    if (!ramped) {
        return {start, start};
    }
    __m512d base = _mm512_set1_pd(n);
    __m512d low = _mm512_add_pd(base, _mm512_setr_pd(0, 0, 1, 1, 2, 2, 3, 3));
    __m512d high = _mm512_add_pd(base, _mm512_setr_pd(4, 4, 5, 5, 6, 6, 7, 7));
    return {_mm512_add_pd(start, _mm512_mul_pd(low, increment)),
            _mm512_add_pd(start, _mm512_mul_pd(high, increment))};
}

// Eight frames at a time, the last few under a mask. The frames a group
// reads mostly lie within 64 of each other and are then loaded together.
// Each frame is worked out times 2^31 and the gains times 2^-31 make up for
// it: scaling by a power of two is exact, so v x gain has the same bits.
// (GCC 12's AVX-512 intrinsics start from an undefined vector that it takes
// for uninitialised.)
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <bool ramped>
INVTRO_AVX512 void spanLoopAvx512(float* out, int32_t frames, const int16_t* data,
                                  uint64_t position, uint64_t stride, const SpanGains& gains) {
    const double s = fractionScale;
    const __m512d start =
        _mm512_setr_pd(gains.left * s, gains.right * s, gains.left * s, gains.right * s,
                       gains.left * s, gains.right * s, gains.left * s, gains.right * s);
    const __m512d increment = _mm512_setr_pd(
        gains.incLeft * s, gains.incRight * s, gains.incLeft * s, gains.incRight * s,
        gains.incLeft * s, gains.incRight * s, gains.incLeft * s, gains.incRight * s);
    const __m512i advance = _mm512_set1_epi64(static_cast<int64_t>(8 * stride));
    __m512i positions =
        _mm512_add_epi64(_mm512_set1_epi64(static_cast<int64_t>(position)),
                         _mm512_mullo_epi64(_mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7),
                                            _mm512_set1_epi64(static_cast<int64_t>(stride))));
    const bool backward = static_cast<int64_t>(stride) < 0;
    const uint64_t seventh = 7 * stride;
    uint64_t first = position;
    int32_t n = 0;
    for (; n + 8 <= frames; n += 8, out += 16, first += 8 * stride) {
        int32_t i0 = static_cast<int32_t>(first >> 32);
        int32_t i7 = static_cast<int32_t>((first + seventh) >> 32);
        int32_t extent = (backward ? i0 - i7 : i7 - i0) + 2;  // frames read
        __m512d v = scaledFrames(data, positions, backward ? i7 : i0, extent, 8);
        GroupGains g = groupGains<ramped>(start, increment, n);
        addFrames<true>(out, v, g.low, g.high, 8);
        positions = _mm512_add_epi64(positions, advance);
    }
    if (n < frames) {
        int32_t count = frames - n;
        int32_t i0 = static_cast<int32_t>(first >> 32);
        int32_t i1 =
            static_cast<int32_t>((first + static_cast<uint64_t>(count - 1) * stride) >> 32);
        int32_t extent = (backward ? i0 - i1 : i1 - i0) + 2;
        __m512d v = scaledFrames(data, positions, backward ? i1 : i0, extent, count);
        GroupGains g = groupGains<ramped>(start, increment, n);
        addFrames<false>(out, v, g.low, g.high, count);
    }
}
// Sixteen samples at a time: rounded to nearest even and saturated to 16
// bits, as the SSE2 loop's conversion and pack do.
INVTRO_AVX512 int32_t pcm16Avx512(int16_t* pcm, const float* mix, int32_t count) {
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i rounded = _mm512_cvtps_epi32(_mm512_loadu_ps(mix + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pcm + i), _mm512_cvtsepi32_epi16(rounded));
    }
    return i;
}
#pragma GCC diagnostic pop

const SpanLoops avx2 = {"avx2", spanLoopAvx2<false>, spanLoopAvx2<true>};
const SpanLoops avx512 = {"avx512", spanLoopAvx512<false>, spanLoopAvx512<true>};

// Whether the processor runs everything the AVX-512 loops are built for.
bool runsAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
           __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("bmi2");
}

}  // namespace

std::array<const SpanLoops*, 2> wideSpanLoops() {
    return {runsAvx512() ? &avx512 : nullptr, __builtin_cpu_supports("avx2") ? &avx2 : nullptr};
}

Pcm16Loop widePcm16Loop() { return runsAvx512() ? pcm16Avx512 : nullptr; }

#else

std::array<const SpanLoops*, 2> wideSpanLoops() { return {nullptr, nullptr}; }

Pcm16Loop widePcm16Loop() { return nullptr; }

#endif
