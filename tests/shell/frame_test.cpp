// The frame state machine, on the offscreen context with the whole start-up.
#include <gtest/gtest.h>

#include "platform/offscreen/offscreen_control.h"
#include "shell/intro.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"

namespace {

// The start-up runs once for the whole suite and its assets are released after the last test.
// Between tests SetUp clears just the two settings; the page and the clock keep their values, so a
// test that depends on them must write them first.
class FrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        offscreen::reset();
        settings = {0, 0, 0, 0, 0, 0};
        // Static, so the address handed to the start-up stays valid after this function returns.
        static int instance;
        startupPicture(&instance);
    }
    static void TearDownTestSuite() { releaseAssets(); }
    void SetUp() override {
        settings.loop = 0;
        settings.allPages = 0;
    }
};

// State before and after one drawFrame call. Page -1 means not started; totalTicks counts from the
// start of the run and pageTicks from the start of the page. In the tables, result 0 goes with a
// swapped frame and result 1 with a finished run that swaps nothing.
struct FrameCase {
    const char* name;
    int32_t loop;
    int32_t pageBefore, totalBefore, pageTicksBefore;
    int32_t result;
    bool swapped;
    int32_t pageAfter, totalAfter, pageTicksAfter;
};

// Draws one frame from each case's state and checks the state it leaves.
template <size_t N>
void expectFrames(const FrameCase (&cases)[N]) {
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.loop = c.loop;
        currentPage = c.pageBefore;
        tickClock.totalTicks = c.totalBefore;
        tickClock.pageTicks = c.pageTicksBefore;
        // The record counts swaps across the whole suite, so the check uses the difference made by
        // this call.
        const int32_t swapsBefore = offscreen::record.swaps;
        EXPECT_EQ(drawFrame(mainDeviceContext, 1), c.result);
        EXPECT_EQ(offscreen::record.swaps - swapsBefore, c.swapped ? 1 : 0);
        EXPECT_EQ(currentPage, c.pageAfter);
        EXPECT_EQ(tickClock.totalTicks, c.totalAfter);
        EXPECT_EQ(tickClock.pageTicks, c.pageTicksAfter);
    }
}

// The run is 2000 ticks long, so 1999 is the last one drawn. With loop set, the call that finds
// the run over only puts the page back to -1; the clock keeps 2000 until the next call starts
// again at 0.
TEST_F(FrameTest, StateMachine) {
    const FrameCase cases[] = {
        {"not started: the run begins at tick 0", 0, -1, 555, 77, 0, true, 1, 0, 0},
        {"showing page 1", 0, 1, 1234, 1234, 0, true, 1, 1234, 1234},
        {"last tick of the run is drawn", 0, 1, 1999, 1999, 0, true, 1, 1999, 1999},
        {"finished without loop: nothing drawn", 0, 1, 2000, 2000, 1, false, 1, 2000, 2000},
        {"finished with loop: back to not started", 1, 1, 2000, 2000, 1, false, -1, 2000, 2000},
        {"not started again after a looped run", 1, -1, 2000, 2000, 0, true, 1, 0, 0},
    };
    expectFrames(cases);
}

// The whole invitation: pages of 1850, 3800, 1900, 3100 and 2000 ticks.
TEST_F(FrameTest, AllPagesStateMachine) {
    // The pages start at ticks 0, 1850, 5650, 7550 and 10650, and the run ends at 12650. On a page
    // change the old page's length is taken off pageTicks, so 1855 becomes 5 on page 2. One call
    // may pass several pages: 5653 - 1850 - 3800 leaves 3 on page 3. After the last page the
    // number goes to 6, or to -1 with loop set.
    const FrameCase cases[] = {
        {"not started: page 1 at tick 0", 0, -1, 555, 77, 0, true, 1, 0, 0},
        {"last tick of page 1", 0, 1, 1849, 1849, 0, true, 1, 1849, 1849},
        {"first tick of page 2", 0, 1, 1850, 1850, 0, true, 2, 1850, 0},
        {"a late pass keeps the ticks it overshot", 0, 1, 1855, 1855, 0, true, 2, 1855, 5},
        {"last tick of page 2", 0, 2, 5649, 3799, 0, true, 2, 5649, 3799},
        {"first tick of page 3", 0, 2, 5650, 3800, 0, true, 3, 5650, 0},
        {"a pass late by a whole page", 0, 1, 5653, 5653, 0, true, 3, 5653, 3},
        {"first tick of page 4", 0, 3, 7550, 1900, 0, true, 4, 7550, 0},
        {"first tick of page 5", 0, 4, 10650, 3100, 0, true, 5, 10650, 0},
        {"last tick of page 5", 0, 5, 12649, 1999, 0, true, 5, 12649, 1999},
        {"finished after page 5: nothing drawn", 0, 5, 12650, 2000, 1, false, 6, 12650, 0},
        {"finished stays finished", 0, 6, 12700, 50, 1, false, 6, 12700, 50},
        {"finished with loop: back to not started", 1, 5, 12650, 2000, 1, false, -1, 12650, 0},
        {"not started again: page 1", 1, -1, 12650, 0, 0, true, 1, 0, 0},
    };
    settings.allPages = 1;
    expectFrames(cases);
    settings.allPages = 0;
    // The length follows the setting at the time of the call: with allPages back at 0 it is the
    // limit of the single-page run again.
    EXPECT_EQ(runLength(), runTickLimit);
}

TEST_F(FrameTest, WindowProcedureHandlesEscapeAndDestroyOnly) {
    quitRequested = 0;
    mainWindowProc(mainWindow, platform::wmKeyDown, 0x41, 0);
    mainWindowProc(mainWindow, platform::wmKeyDown, 0x20, 0);
    EXPECT_EQ(quitRequested, 0);
    mainWindowProc(mainWindow, platform::wmKeyDown, 0x100 | platform::vkEscape, 0);
    EXPECT_EQ(quitRequested, 1) << "only the low byte of wParam names the key";
    // Cleared again, so that the release of Escape is seen to leave the flag alone.
    quitRequested = 0;
    mainWindowProc(mainWindow, platform::wmKeyUp, platform::vkEscape, 0);
    EXPECT_EQ(quitRequested, 0);

    // WM_DESTROY posts the quit message with code 0.
    EXPECT_EQ(mainWindowProc(mainWindow, platform::wmDestroy, 0, 0), 0);
    platform::Message message{};
    // An assertion, because the fields below mean something only when a message was waiting.
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::wmQuit);
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
