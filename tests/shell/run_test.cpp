// Whole runs of the intro on the offscreen backend, each in a child process:
// a scripted counter advances a fixed number of ticks per pass of the main
// loop and scripted messages arrive at chosen passes. The child prints what
// it saw and ends with the intro's exit status.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/offscreen/offscreen_control.h"
#include "shell/intro.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"

namespace {

using ::testing::ExitedWithCode;

constexpr int64_t frequency = 7000;  // 100 counts per tick exactly

struct Script {
    Settings runSettings{0, 0, 0, 0, 0, 0};
    int64_t startupCounts = 0;  // how long start-up takes
    int32_t ticksPerPass = 10;
    int32_t messagePass = -1;  // the pass whose peek takes the message
    platform::Message message{};
    bool scribble = false;  // the other passes write a message of zeros and give none
    std::function<bool(int32_t)> acceptDisplayMode;  // empty: every mode
    bool audioAvailable = true;
    std::function<uint32_t()> wavePosition;  // the device's byte count; empty: by the clock
};

int64_t now;
int32_t counterReads;
std::atomic<int32_t> passes;  // passes whose peek found the queue empty and asked the script
int32_t firstDrawnTick;
Script script;

[[noreturn]] void runScript() {
    offscreen::reset();
    settings = script.runSettings;
    now = 5000;
    counterReads = 0;
    passes = 0;
    firstDrawnTick = -1;
    offscreen::control.frequency = frequency;
    offscreen::control.acceptDisplayMode = script.acceptDisplayMode;
    offscreen::control.audioAvailable = script.audioAvailable;
    offscreen::control.wavePosition = script.wavePosition;
    offscreen::control.counter = [] {
        // The second read is the one after start-up.
        if (++counterReads == 2) now += script.startupCounts;
        return now;
    };
    offscreen::control.nextMessage = [](platform::Message& message) {
        ++passes;
        if (passes == 1) firstDrawnTick = tickClock.pageTicks;
        now += script.ticksPerPass * 100;
        if (passes == script.messagePass) {
            message = script.message;
            return true;
        }
        if (script.scribble) message = {nullptr, platform::wmNull, 0, 0};
        return false;
    };
    static int instance;
    const int status = runIntro(&instance);
    std::fprintf(stderr, "passes=%d swaps=%d first=%d restores=%d cursor=%d\n", passes.load(),
                 offscreen::record.swaps, firstDrawnTick, offscreen::record.displayRestores,
                 offscreen::record.cursorShowCount);
    std::fprintf(stderr, "waveWrites=%d heard=%s position=%d\n", offscreen::record.waveWrites,
                 songPosition == songOrder * 256 + songRow ? "consistent" : "torn", songPosition);
    std::exit(status);
}

class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        script = Script{};
    }
};

TEST_F(RunTest, RunsItsTwoThousandTicksAndEndsWithZero) {
    // 200 drawn passes of 10 ticks, then the finishing pass; the context's
    // two initial swaps come first.
    script.startupCounts = 60 * frequency;  // a minute of start-up changes nothing
    EXPECT_EXIT(runScript(), ExitedWithCode(0), "passes=201 swaps=202 first=0 restores=1 cursor=1");
}

TEST_F(RunTest, EscapeEndsTheRunWithTwentySeven) {
    script.messagePass = 50;
    script.message = {nullptr, platform::wmKeyDown, platform::vkEscape, 0};
    EXPECT_EXIT(runScript(), ExitedWithCode(27), "passes=50 swaps=52 ");
}

TEST_F(RunTest, ClosingTheWindowEndsTheRunWithZero) {
    // WM_CLOSE destroys the window, WM_DESTROY posts the quit message, and
    // the next pass, the 31st, takes it from the queue (before the script is
    // asked, so the script counts 30) after drawing its frame.
    script.messagePass = 30;
    script.message = {nullptr, platform::wmClose, 0, 0};
    EXPECT_EXIT(runScript(), ExitedWithCode(0), "passes=30 swaps=33 ");
}

TEST_F(RunTest, OtherKeysDoNothingButTheirWParamIsTheStatus) {
    script.messagePass = 20;
    script.message = {nullptr, platform::wmKeyDown, 0x41, 0};
    EXPECT_EXIT(runScript(), ExitedWithCode(0x41), "passes=201 swaps=202 ");
}

TEST_F(RunTest, PassesThatTakeNoMessageLeaveTheStatusToTheLastOneTaken) {
    // As the desktop's events without a Windows counterpart do.
    script.messagePass = 20;
    script.message = {nullptr, platform::wmKeyDown, 0x41, 0};
    script.scribble = true;
    EXPECT_EXIT(runScript(), ExitedWithCode(0x41), "passes=201 swaps=202 ");
}

TEST_F(RunTest, LoopingStartsThePictureOverUntilEscape) {
    // Passes 201 and 402 finish a run and draw nothing; the others draw.
    script.runSettings.loop = 1;
    script.messagePass = 450;
    script.message = {nullptr, platform::wmKeyDown, platform::vkEscape, 0};
    EXPECT_EXIT(runScript(), ExitedWithCode(27), "passes=450 swaps=450 ");
}

TEST_F(RunTest, TheWholeInvitationEndsAfterPageFiveWithZero) {
    // 12,650 ticks: 1265 drawn passes of 10 ticks, then the finishing pass.
    script.runSettings.allPages = 1;
    EXPECT_EXIT(runScript(), ExitedWithCode(0),
                "passes=1266 swaps=1267 first=0 restores=1 cursor=1");
}

TEST_F(RunTest, TheWholeInvitationLoopsUntilEscape) {
    // Pass 1266 finishes the invitation and draws nothing; the next starts
    // page 1 again.
    script.runSettings.allPages = 1;
    script.runSettings.loop = 1;
    script.messagePass = 1300;
    script.message = {nullptr, platform::wmKeyDown, platform::vkEscape, 0};
    EXPECT_EXIT(runScript(), ExitedWithCode(27), "passes=1300 swaps=1301 ");
}

TEST_F(RunTest, FullScreenTakesTheFirstDepthTheDriverAccepts) {
    script.runSettings.fullScreen = 1;
    script.messagePass = 5;
    script.message = {nullptr, platform::wmKeyDown, platform::vkEscape, 0};
    script.acceptDisplayMode = [](int32_t bits) { return bits <= 24; };
    // The cursor is hidden for the run and shown again at shutdown.
    EXPECT_EXIT(runScript(), ExitedWithCode(27), "passes=5 swaps=7 first=0 restores=1 cursor=0");
}

TEST_F(RunTest, WithoutAnAudioDeviceTheIntroEndsWithZeroBeforeItsFirstFrame) {
    script.runSettings.sound = 1;
    script.audioAvailable = false;
    EXPECT_EXIT(runScript(), ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            offscreen::reset();
            settings = script.runSettings;
            offscreen::control.audioAvailable = false;
            startupSound();
        },
        ExitedWithCode(0), "");
}

TEST_F(RunTest, WithSoundThePassesSampleTheSongPositionBeingHeard) {
    // The device moves on three blocks of the ring per pass, and the streaming
    // thread follows it, so by the end the position heard is past row 0.
    script.runSettings.sound = 1;
    script.wavePosition = [] { return static_cast<uint32_t>(passes) * 884u * 4u * 3u; };
    script.messagePass = 60;
    script.message = {nullptr, platform::wmKeyDown, platform::vkEscape, 0};
    EXPECT_EXIT(runScript(), ExitedWithCode(27),
                "passes=60 swaps=62 first=0 .*\n.*waveWrites=1 heard=consistent position=[1-9]");
}

TEST_F(RunTest, NoFullScreenModeEndsWithMinusOne) {
    script.runSettings.fullScreen = 1;
    EXPECT_EXIT(
        {
            offscreen::reset();
            settings = script.runSettings;
            offscreen::control.acceptDisplayMode = [](int32_t) { return false; };
            static int instance;
            createMainWindow(&instance);
        },
        ExitedWithCode(255), "");
}

TEST(WindowTest, FullScreenTriesThirtyTwoTwentyFourSixteenEight) {
    offscreen::reset();
    settings = {1, 0, 0, 0, 0, 0};
    offscreen::control.acceptDisplayMode = [](int32_t bits) { return bits == 16; };
    static int instance;
    createMainWindow(&instance);
    EXPECT_EQ(offscreen::record.displayModeAttempts, (std::vector<int32_t>{32, 24, 16}));
    EXPECT_TRUE(offscreen::record.popup);
    EXPECT_EQ(offscreen::record.title, "");
    EXPECT_EQ(offscreen::record.cursorShowCount, -1);
    EXPECT_EQ(offscreen::record.swaps, 2) << "both buffers start black";

    offscreen::reset();
    settings = {0, 0, 0, 0, 0, 0};
    createMainWindow(&instance);
    EXPECT_TRUE(offscreen::record.displayModeAttempts.empty());
    EXPECT_FALSE(offscreen::record.popup);
    EXPECT_EQ(offscreen::record.title, windowTitle);
    EXPECT_EQ(offscreen::record.cursorShowCount, 0);
    offscreen::reset();
}

}  // namespace
