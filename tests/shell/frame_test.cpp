// The frame state machine, on the offscreen context with the whole start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/offscreen/offscreen_control.h"
#include "shell/intro.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"

namespace {

class FrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        offscreen::reset();
        settings = {0, 0, 0, 0, 0, 0};
        std::srand(tickClockStart());
        startupBeforeWindow();
        static int instance;
        createMainWindow(&instance);
        startupAfterWindow();
    }
    static void TearDownTestSuite() { releaseAssets(); }
    void SetUp() override { settings.loop = 0; }
};

struct FrameCase {
    const char* name;
    int32_t loop;
    int32_t pageBefore, totalBefore, pageTicksBefore;
    int32_t result;
    bool swapped;
    int32_t pageAfter, totalAfter, pageTicksAfter;
};

TEST_F(FrameTest, StateMachine) {
    const FrameCase cases[] = {
        {"not started: the run begins at tick 0", 0, -1, 555, 77, 0, true, 1, 0, 0},
        {"showing page 1", 0, 1, 1234, 1234, 0, true, 1, 1234, 1234},
        {"last tick of the run is drawn", 0, 1, 1999, 1999, 0, true, 1, 1999, 1999},
        {"finished without loop: nothing drawn", 0, 1, 2000, 2000, 1, false, 1, 2000, 2000},
        {"finished with loop: back to not started", 1, 1, 2000, 2000, 1, false, -1, 2000, 2000},
        {"not started again after a looped run", 1, -1, 2000, 2000, 0, true, 1, 0, 0},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.loop = c.loop;
        currentPage = c.pageBefore;
        tickClock.totalTicks = c.totalBefore;
        tickClock.pageTicks = c.pageTicksBefore;
        const int32_t swapsBefore = offscreen::record.swaps;
        EXPECT_EQ(drawFrame(mainDeviceContext, 1), c.result);
        EXPECT_EQ(offscreen::record.swaps - swapsBefore, c.swapped ? 1 : 0);
        EXPECT_EQ(currentPage, c.pageAfter);
        EXPECT_EQ(tickClock.totalTicks, c.totalAfter);
        EXPECT_EQ(tickClock.pageTicks, c.pageTicksAfter);
    }
}

TEST_F(FrameTest, WindowProcedureHandlesEscapeAndDestroyOnly) {
    quitRequested = 0;
    mainWindowProc(mainWindow, platform::wmKeyDown, 0x41, 0);
    mainWindowProc(mainWindow, platform::wmKeyDown, 0x20, 0);
    EXPECT_EQ(quitRequested, 0);
    mainWindowProc(mainWindow, platform::wmKeyDown, 0x100 | platform::vkEscape, 0);
    EXPECT_EQ(quitRequested, 1) << "only the low byte of wParam names the key";
    quitRequested = 0;
    mainWindowProc(mainWindow, platform::wmKeyUp, platform::vkEscape, 0);
    EXPECT_EQ(quitRequested, 0);

    // WM_DESTROY posts the quit message with code 0.
    EXPECT_EQ(mainWindowProc(mainWindow, platform::wmDestroy, 0, 0), 0);
    platform::Message message{};
    ASSERT_TRUE(platform::peekMessage(message));
    EXPECT_EQ(message.message, platform::wmQuit);
    EXPECT_EQ(message.wParam, 0u);
}

}  // namespace
