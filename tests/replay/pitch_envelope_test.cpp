/*
 * Checks the replay's pitch and volume arithmetic against exact integers: note periods, the volume
 * envelope and the instrument's automatic vibrato. The envelope tests build an instrument, reset a
 * channel and step it tick by tick. Position, volume and the done flag stay in the channel between
 * calls, so a second list of expected values continues where the first one stopped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "replay/channel.h"
#include "replay/envelope.h"
#include "replay/pitch.h"

namespace {

// Twelve notes halve the period: note 0 gives 27392, note 12 gives 13696 and note 48, four octaves
// up, 27392 / 16 = 1712. A negative finetune lowers the pitch and so lengthens the period.
TEST(Pitch, AmigaPeriods) {
    struct Case {
        uint8_t note;
        int8_t finetune;
        int32_t period;
    } cases[] = {
        {48, 0, 1712},   {48, -43, 1745}, {48, 22, 1696}, {0, 0, 27392},
        {0, -43, 27908}, {12, 0, 13696},  {95, 0, 113},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(amigaPeriod(c.note, c.finetune), c.period)
            << int(c.note) << " " << int(c.finetune);
    }
}

TEST(Pitch, NotePeriodFollowsTheSongsRule) {
    Song linear = {};
    linear.songFlags = linearFrequencies;
    Song amiga = {};
    struct Case {
        uint8_t note;
        int8_t finetune;
        int32_t linear;
    } cases[] = {{48, 0, 4608}, {48, -43, 4629}, {48, 22, 4597}, {0, 0, 7680}, {119, 0, 64}};
    // The linear values follow 7680 - 64 x note - finetune / 2, with the half cut toward zero:
    // note 48 at -43 gives 7680 - 3072 + 21 = 4629.
    for (const Case& c : cases) {
        EXPECT_EQ(notePeriod(linear, c.note, c.finetune), c.linear) << int(c.note);
        EXPECT_EQ(notePeriod(amiga, c.note, c.finetune), amigaPeriod(c.note, c.finetune));
    }
}

// Points at ticks 0, 4 and 8: the volume climbs from 48 to 64 by 4 a tick, then falls to 44 by 5 a
// tick. Sustain and loop arguments are point indices, not ticks.
Instrument envelopeInstrument(uint8_t type, uint8_t sustain = 0, uint8_t loopStart = 0,
                              uint8_t loopEnd = 0) {
    Instrument instrument = {};
    instrument.volEnv[0] = {0, 48};
    instrument.volEnv[1] = {4, 64};
    instrument.volEnv[2] = {8, 44};
    instrument.volPoints = 3;
    instrument.volType = type;
    instrument.volSustain = sustain;
    instrument.volLoopStart = loopStart;
    instrument.volLoopEnd = loopEnd;
    return instrument;
}

std::vector<int32_t> steps(Channel& channel, const Instrument& instrument, int count) {
    std::vector<int32_t> out;
    for (int i = 0; i < count; ++i) {
        // Cleared before the step, so the flag checked below comes from this step. It is expected
        // even while sustain holds the volume still.
        channel.updateFlags = 0;
        envelopeStep(channel, volumeEnvelope(instrument), volumeEnvelopeState(channel), updVolume);
        EXPECT_TRUE(channel.updateFlags & updVolume);
        out.push_back(channel.volEnvVolume);
    }
    return out;
}

TEST(Envelope, PlainSustainAndLoop) {
    Sample sample = {};
    {
        Instrument instrument = envelopeInstrument(envelopeOn);
        Channel channel = {};
        instrumentReset(channel, sample);
        EXPECT_EQ(steps(channel, instrument, 9),
                  (std::vector<int32_t>{48, 52, 56, 60, 64, 59, 54, 49, 44}));
        EXPECT_EQ(channel.volEnvDone, 1);
    }
    {
        Instrument instrument = envelopeInstrument(envelopeOn | envelopeSustain, 1);
        Channel channel = {};
        instrumentReset(channel, sample);
        EXPECT_EQ(steps(channel, instrument, 7),
                  (std::vector<int32_t>{48, 52, 56, 60, 64, 64, 64}));
        channel.keyReleased = 1;
        // The first step after the release still gives 64, because the position was held at tick
        // 4; the fall to 59 comes one step later.
        EXPECT_EQ(steps(channel, instrument, 5), (std::vector<int32_t>{64, 59, 54, 49, 44}));
    }
    {
        Instrument instrument = envelopeInstrument(envelopeOn | envelopeLoop, 0, 1, 2);
        Channel channel = {};
        instrumentReset(channel, sample);
        // The loop end gives way to the loop start: the step that would reach 44 at tick 8 gives
        // the 64 of tick 4 instead. The loop is therefore four ticks long and the envelope is not
        // done.
        EXPECT_EQ(steps(channel, instrument, 10),
                  (std::vector<int32_t>{48, 52, 56, 60, 64, 59, 54, 49, 64, 59}));
        EXPECT_EQ(channel.volEnvDone, 0);
    }
}

TEST(Envelope, SetPositionJumpsIntoASegment) {
    Sample sample = {};
    Instrument instrument = envelopeInstrument(envelopeOn);
    Channel channel = {};
    instrumentReset(channel, sample);
    // Tick 6 is two ticks into the falling segment, so the volume is 64 - 2 x 5 = 54 and the next
    // step goes on with 49.
    setEnvelopePosition(channel, instrument, 6);
    EXPECT_EQ(channel.volEnvVolume, 54);
    EXPECT_EQ(channel.volEnvDone, 0);
    EXPECT_EQ(steps(channel, instrument, 2), (std::vector<int32_t>{49, 44}));

    setEnvelopePosition(channel, instrument, 30);  // past the points
    EXPECT_EQ(channel.volEnvVolume, 44);
    EXPECT_EQ(channel.volEnvDone, 1);
}

TEST(Envelope, BrokenPointsStayInsideTheArrays) {
    // A loop start index far past the points and values that overflow the
    // 16.16 arithmetic: the step runs without reading outside the points.
    Instrument instrument = {};
    instrument.volEnv[0] = {0, 0};
    instrument.volEnv[1] = {1, 65535};
    instrument.volPoints = 2;
    instrument.volType = envelopeOn | envelopeLoop;
    instrument.volLoopEnd = 1;
    instrument.volLoopStart = 200;
    Sample sample = {};
    Channel channel = {};
    instrumentReset(channel, sample);
    steps(channel, instrument, 5);
}

TEST(AutoVibrato, RaisesTheFrequencyEveryTickAndSweepsIn) {
    Instrument still = {};
    Channel channel = {};
    channel.updateFlags = 0;
    autoVibratoStep(channel, still);
    EXPECT_EQ(channel.updateFlags, updFrequency);
    EXPECT_EQ(channel.periodDelta, 0);

    Instrument square = {};
    square.vibratoType = 1;
    square.vibratoDepth = 8;
    square.vibratoSweep = 2;
    square.vibratoRate = 100;
    Channel swept = {};
    std::vector<int32_t> deltas;
    for (int i = 0; i < 4; ++i) {
        // Zeroed so that an entry holds the contribution of one step. The fourth step's position
        // is 300, which wraps at 256 to 44 and is back in the positive half.
        swept.periodDelta = 0;
        autoVibratoStep(swept, square);
        deltas.push_back(swept.periodDelta);
    }
    // Sweep 0/2, 1/2, 2/2 of depth 8 x 64 >> 6; position 0, 100, 200 (negative half), 44.
    EXPECT_EQ(deltas, (std::vector<int32_t>{0, 4, -8, 8}));
}

}  // namespace
