#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "audio/mix_span.h"

namespace {

constexpr uint64_t one = uint64_t{1} << 32;

// Random frames that end where a page with no access begins: a loop that
// reads past the frames it needs faults.
struct GuardedFrames {
    size_t bytes;
    void* base;
    int16_t* end;
    explicit GuardedFrames(int32_t count, uint32_t seed) {
        size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        bytes = (2 * static_cast<size_t>(count) + page - 1) / page * page;
        base =
            mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        mprotect(static_cast<char*>(base) + bytes, page, PROT_NONE);
        end = reinterpret_cast<int16_t*>(static_cast<char*>(base) + bytes);
        std::mt19937 random(seed);
        for (int16_t* frame = static_cast<int16_t*>(base); frame < end; ++frame) {
            *frame = static_cast<int16_t>(static_cast<int32_t>(random() % 65536) - 32768);
        }
    }
    ~GuardedFrames() { munmap(base, bytes + static_cast<size_t>(sysconf(_SC_PAGESIZE))); }
};

// The loops mix a span as the portable one does, bit for bit, and read no
// frame past the last one the span needs (placed just before a page with no
// access): spans of every length up to past two vector widths and longer
// ones, forward and backward, steps small and large (frames read far apart),
// at steady gains and under ramps, into sums that are already there.
TEST(MixSpan, EveryVariantMixesAsThePortableLoop) {
    GuardedFrames frames(16384, 7);  // more than the longest reach, 300 x 40 frames
    const SpanLoops& portable = spanLoopVariant(spanLoopVariantCount() - 1);
    std::mt19937 random(11);
    const uint64_t steps[] = {one / 3 + 12345,      one - 2,     one + 0x9E3779B8, 3 * one + 7,
                              9 * one + 0x12345678, 40 * one + 2};
    std::vector<int32_t> lengths;
    for (int32_t n = 0; n <= 20; ++n) {
        lengths.push_back(n);
    }
    lengths.insert(lengths.end(), {77, 300});
    for (int32_t v = 0; v + 1 < spanLoopVariantCount(); ++v) {
        const SpanLoops& loops = spanLoopVariant(v);
        for (uint64_t step : steps) {
            for (bool backward : {false, true}) {
                for (int32_t length : lengths) {
                    uint64_t stride = (backward ? 0 - step : step) & ~uint64_t{1};
                    uint64_t reach = length > 0 ? step * static_cast<uint64_t>(length - 1) : 0;
                    uint64_t position = (backward ? reach + 8 * one : 8 * one) + (random() & ~1u);
                    int64_t needed =
                        static_cast<int64_t>((backward ? position : position + reach) >> 32) + 2;
                    const int16_t* data = frames.end - needed;
                    float incLeft = std::ldexp(static_cast<float>(random() % 2000) - 1000, -20);
                    SpanGains steady = {static_cast<float>(random() % 128) / 255.0f,
                                        static_cast<float>(random() % 128) / 255.0f, 0, 0};
                    SpanGains ramp = {steady.left, steady.right, incLeft, -incLeft / 3};
                    std::vector<float> base(2 * length);
                    for (float& sum : base) {
                        sum = static_cast<float>(static_cast<int32_t>(random() % 20000) - 10000) /
                              7.0f;
                    }
                    for (bool ramped : {false, true}) {
                        std::vector<float> want = base;
                        std::vector<float> got = base;
                        const SpanGains& gains = ramped ? ramp : steady;
                        (ramped ? portable.ramp : portable.steady)(want.data(), length, data,
                                                                   position, stride, gains);
                        (ramped ? loops.ramp : loops.steady)(got.data(), length, data, position,
                                                             stride, gains);
                        ASSERT_TRUE(want.empty() ||
                                    std::memcmp(got.data(), want.data(), 4 * want.size()) == 0)
                            << loops.name << (ramped ? " ramp" : " steady") << " step " << step
                            << (backward ? " backward" : " forward") << " over " << length;
                    }
                }
            }
        }
    }
}

// The closed form of a ramp's gains gives the bits of the running sum for
// every pair of volumes, at the ramp lengths of 8000, 44100 and 192000 Hz.
TEST(MixSpan, ARampInClosedFormMixesAsTheRunningSum) {
    std::vector<int16_t> flat(600, 12345);
    const SpanLoops& portable = spanLoopVariant(spanLoopVariantCount() - 1);
    const float gainScale = 0.003921569f;
    for (int32_t rampLength : {23, 128, 557}) {
        float inverse = static_cast<float>(1.0 / rampLength);
        for (int32_t from = 0; from < 128; ++from) {
            for (int32_t to = 0; to < 128; to += from % 7 + 1) {
                float start = static_cast<float>(from * static_cast<double>(gainScale));
                float increment =
                    static_cast<float>((to - from) * static_cast<double>(gainScale) * inverse);
                SpanGains closed = {start, 0.5, increment, 0};
                SpanGains running = closed;
                std::vector<float> want(2 * rampLength, 1.0f);
                std::vector<float> got = want;
                mixRampSerial(want.data(), rampLength, flat.data(), 0, one, running);
                portable.ramp(got.data(), rampLength, flat.data(), 0, one, closed);
                ASSERT_EQ(got, want) << from << " -> " << to << " over " << rampLength;
                ASSERT_EQ(closed.left + rampLength * closed.incLeft, running.left)
                    << from << " -> " << to << " over " << rampLength;
            }
        }
    }
}

}  // namespace
