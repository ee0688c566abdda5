/*
 * Runs one channel's instrument envelopes, fade-out and auto-vibrato a tick at a time. Both
 * envelopes go through envelopeStep, which reads the points through an EnvelopeShape and writes
 * the channel's own fields through an EnvelopeState. instrumentReset sets the starting state, and
 * each later step continues from what the previous tick left in the channel. Results stay in
 * channel fields, with bits in updateFlags marking what has to be refreshed.
 */
#include "replay/envelope.h"

#include <cmath>

#include "base/arith.h"

namespace {

// 2 pi / 256, as the single-precision constant it is kept in.
constexpr float autoVibratoScale = 0.024543688f;

// The 16.16 increment per tick from point i to point i + 1.
int32_t segmentStep(const EnvelopePoint* points, int32_t i) {
    int32_t dx = int32_t{points[i + 1].x} - int32_t{points[i].x};
    if (dx == 0) {
        return 0;
    }
    int32_t dy = int32_t{points[i + 1].y} - int32_t{points[i].y};
    // From (0, 0) to (10, 64) this gives 64 * 65536 / 10 = 419430, the fraction being lost.
    return wrapDiv(wrapMul(dy, 65536), dx);
}

}  // namespace

EnvelopeShape volumeEnvelope(const Instrument& instrument) {
    return {instrument.volEnv,     instrument.volPoints,    instrument.volType,
            instrument.volSustain, instrument.volLoopStart, instrument.volLoopEnd};
}

EnvelopeShape panningEnvelope(const Instrument& instrument) {
    return {instrument.panEnv,     instrument.panPoints,    instrument.panType,
            instrument.panSustain, instrument.panLoopStart, instrument.panLoopEnd};
}

// The members are references, so envelopeStep changes the channel itself even though it takes the
// state as const.
EnvelopeState volumeEnvelopeState(Channel& channel) {
    return {channel.volEnvTick,   channel.volEnvPoint, channel.volEnvFx,
            channel.volEnvVolume, channel.volEnvStep,  channel.volEnvDone};
}

EnvelopeState panningEnvelopeState(Channel& channel) {
    return {channel.panEnvTick,    channel.panEnvPoint, channel.panEnvFx,
            channel.panEnvPanning, channel.panEnvStep,  channel.panEnvDone};
}

void instrumentReset(Channel& channel, const Sample& sample) {
    channel.volume = sample.volume;
    channel.panning = sample.panning;
    // With the envelopes off, 64 and 32 stay in force, except that a key-off zeroes the volume
    // level in envelopesStep.
    channel.volEnvVolume = 64;
    channel.volEnvPoint = 0;
    channel.volEnvTick = 0;
    channel.volEnvStep = 0;
    channel.volEnvDone = 0;
    channel.panEnvPanning = 32;
    channel.panEnvPoint = 0;
    channel.panEnvTick = 0;
    channel.panEnvStep = 0;
    channel.panEnvDone = 0;
    channel.keyReleased = 0;
    channel.fadeVolume = 65536;
    channel.autoVibSweep = 0;
    channel.autoVibPos = 0;
    channel.vibratoPos = 0;
    channel.tremoloPos = 0;
    channel.tremorCount = 0;
    channel.updateFlags |= updVolume | updPanning;
}

void envelopeStep(Channel& channel, const EnvelopeShape& shape, const EnvelopeState& state,
                  uint8_t updateFlag) {
    const EnvelopePoint* points = shape.points;
    int32_t count = shape.pointCount;
    int32_t& i = state.point;
    if (i >= 0 && i < count && points[i].x == state.tick) {
        // Tested before the last-point check, so a loop that ends on the last point jumps back to
        // an earlier loopStart instead of finishing. The tests below then see the loopStart point,
        // which may itself sustain.
        if ((shape.type & envelopeLoop) && i == shape.loopEnd &&
            shape.loopStart < envelopePointSlots) {
            i = shape.loopStart;
            state.tick = points[i].x;
        }
        if (i == count - 1) {
            state.output = points[i].y;
            state.done = 1;
            channel.updateFlags |= updateFlag;
            return;
        }
        // Neither tick nor point moves here, so every following tick returns to this point until
        // the key is released.
        if ((shape.type & envelopeSustain) && i == shape.sustain && channel.keyReleased == 0) {
            state.output = points[i].y;
            channel.updateFlags |= updateFlag;
            return;
        }
        if (i < count - 1) {
            state.step = segmentStep(points, i);
            // Reloading the exact level at each point keeps the fraction lost in step from adding
            // up across segments. From here on, point names the next point to reach.
            state.fx = wrapMul(points[i].y, 65536);
            i += 1;
        }
    } else if (i >= 0 && i < count) {
        state.fx = wrapAdd(state.fx, state.step);
    }
    state.output = state.fx >> 16;
    state.tick = wrapAdd(state.tick, 1);
    channel.updateFlags |= updateFlag;
}

void setEnvelopePosition(Channel& channel, const Instrument& instrument, int32_t position) {
    const EnvelopePoint* points = instrument.volEnv;
    int32_t count = instrument.volPoints;
    int32_t j = 0;
    // The bound on j + 1 keeps the look-ahead inside the point array.
    while (j < count && j + 1 < envelopePointSlots && position > points[j + 1].x) {
        ++j;
    }
    // Past the last point the envelope rests on its final level, or 0 without points, and is
    // marked done.
    if (j >= count - 1) {
        channel.volEnvPoint = j;
        channel.volEnvVolume = count > 0 ? points[count - 1].y : 0;
        channel.volEnvDone = 1;
        return;
    }
    channel.volEnvDone = 0;
    channel.volEnvTick = position;
    channel.volEnvStep = segmentStep(points, j);
    // With points (0, 0) and (10, 64), position 5 gives 5 * 419430 = 2097150, which reads as level
    // 31 after the shift.
    channel.volEnvFx =
        wrapAdd(wrapMul(points[j].y, 65536), wrapMul(position - points[j].x, channel.volEnvStep));
    channel.volEnvPoint = j + 1;
    channel.volEnvVolume = channel.volEnvFx >> 16;
}

void autoVibratoStep(Channel& channel, const Instrument& instrument) {
    int32_t pos = channel.autoVibPos;
    int32_t wave = 0;
    switch (instrument.vibratoType) {
        case 0:
            wave = truncToInt32(std::sin(pos * static_cast<double>(autoVibratoScale)) * 64);
            break;
        case 1:
            wave = pos < 128 ? 64 : -64;
            break;
        case 2:
            // Falls from 0 to -64 at position 127, jumps to 64 at 128 and falls back to 0; type 3
            // rises instead.
            wave = (128 - ((pos + 128) % 256)) >> 1;
            break;
        case 3:
            wave = (128 - ((384 - pos) % 256)) >> 1;
            break;
        default:
            break;
    }
    int32_t v = instrument.vibratoDepth * wave;
    if (instrument.vibratoSweep != 0) {
        // Fades the vibrato in: depth 8 at wave 64 is 512, and a sweep count of 1 out of 4 makes
        // it 128, so the period moves by 2 instead of 8.
        v = v * channel.autoVibSweep / instrument.vibratoSweep;
    }
    channel.periodDelta = wrapAdd(channel.periodDelta, v >> 6);
    channel.autoVibSweep += 1;
    if (channel.autoVibSweep > instrument.vibratoSweep) {
        channel.autoVibSweep = instrument.vibratoSweep;
    }
    channel.autoVibPos += instrument.vibratoRate;
    // Keeps the position within one 256-step cycle; a rate of at most 255 needs only one
    // subtraction.
    if (channel.autoVibPos > 255) {
        channel.autoVibPos -= 256;
    }
    channel.updateFlags |= updFrequency;
}

void envelopesStep(Channel& channel, const Instrument& instrument) {
    if (instrument.volType & envelopeOn) {
        if (!channel.volEnvDone) {
            envelopeStep(channel, volumeEnvelope(instrument), volumeEnvelopeState(channel),
                         updVolume);
        }
    } else if (channel.keyReleased) {
        // No flag is raised here; fadeOutStep raises updVolume for a released key.
        channel.volEnvVolume = 0;
    }
    if ((instrument.panType & envelopeOn) && !channel.panEnvDone) {
        envelopeStep(channel, panningEnvelope(instrument), panningEnvelopeState(channel),
                     updPanning);
    }
}

void fadeOutStep(Channel& channel, const Instrument& instrument) {
    if (!channel.keyReleased) {
        return;
    }
    // The loader doubles the file's value, so 1024 there takes 2048 off per tick and silences a
    // full 65536 in 32 ticks.
    channel.fadeVolume -= instrument.fadeout;
    if (channel.fadeVolume < 0) {
        channel.fadeVolume = 0;
    }
    channel.updateFlags |= updVolume;
}
