/*
 * Gathers the span loops this processor can run into one list, built on first use and shared from
 * then on, and serves the mixer its first entry. Also holds the serial loop for very long ramps.
 */
#include "audio/mix_span.h"

#include "audio/mix_span_frame.h"
#include "audio/mix_span_x86.h"

namespace {

// One frame at a time, the loop any processor runs; with SSE2 (the x86
// baseline) every value stays in double as it stands.
template <bool ramped>
void spanLoopPortable(float* out, int32_t frames, const int16_t* data, uint64_t position,
                      uint64_t stride, const SpanGains& gains) {
    mixFrames<ramped>(out, 0, frames, data, position, stride, gains);
}

const SpanLoops portable = {"portable", spanLoopPortable<false>, spanLoopPortable<true>};

struct Variants {
    // Entries from count on stay unset, so an index must be below count.
    const SpanLoops* list[4];
    int32_t count = 0;
};

const Variants& variants() {
    static const Variants found = [] {
        Variants v;
        // With AVX2 but no AVX-512 the list becomes avx2, portable and count 2.
        for (const SpanLoops* wide : wideSpanLoops()) {
            if (wide != nullptr) {
                v.list[v.count++] = wide;
            }
        }
        // Added unconditionally, so entry 0 exists even without wide loops.
        v.list[v.count++] = &portable;
        return v;
    }();
    return found;
}

}  // namespace

int32_t spanLoopVariantCount() { return variants().count; }

const SpanLoops& spanLoopVariant(int32_t index) { return *variants().list[index]; }

const SpanLoops& spanLoops() {
    static const SpanLoops& chosen = spanLoopVariant(0);
    return chosen;
}

void mixRampSerial(float* out, int32_t frames, const int16_t* data, uint64_t position,
                   uint64_t stride, SpanGains& gains) {
    // A backward voice's stride is negated modulo 2^64, so the wrapping sum steps down.
    for (int32_t n = 0; n < frames; ++n, out += 2, position += stride) {
        double v = interpolatedFrame(data, position);
        out[0] = static_cast<float>(out[0] + v * gains.left);
        out[1] = static_cast<float>(out[1] + v * gains.right);
        // Stepped after use: mixSpan stores the result as the next span's starting gains.
        gains.left += gains.incLeft;
        gains.right += gains.incRight;
    }
}
