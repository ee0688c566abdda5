/*
 * Runs the intro offscreen and maps video frames to its ticks. startIntroOffscreen must come
 * before drawing and stopIntroOffscreen after it; the frame arithmetic needs no drawing but
 * depends on runLength.
 */
#include "tools/capture/intro_frames.h"

#include "data/embedded.h"
#include "data/invitation_pages.h"
#include "platform/offscreen/offscreen_control.h"
#include "shell/intro.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"
#include "text/font.h"
#include "text/page_sets.h"
#include "text/pages.h"

void startIntroOffscreen() {
    if (settings.allPages != 0) {
        // Set before startupPicture, so that the start-up finds the extended glyphs.
        fontGlyphs = {allPagesGlyphSet, allPagesCharset};
        shownPages = &invitationPages;
    }
    settings.sound = 0;
    settings.fullScreen = 0;
    static int instanceMarker;
    startupPicture(&instanceMarker);
}

const uint8_t* drawTickInPlace(int32_t tick) {
    // The state the frame function finds on every pass of a run at this
    // tick; with allPages it finds the page from there.
    currentPage = 1;
    tickClock.pageTicks = tick;
    tickClock.totalTicks = tick;
    drawFrame(mainDeviceContext, 1);
    return offscreen::drawnPixels();
}

std::vector<uint8_t> drawTick(int32_t tick) {
    drawTickInPlace(tick);
    return offscreen::readPixels();
}

void stopIntroOffscreen() { releaseAssets(); }

int32_t captureFrameCount(int32_t fps) {
    const int64_t ticks = static_cast<int64_t>(runLength()) * fps;
    // Rounds up: 2000 ticks at 60 fps and 70 ticks per second give 1715 frames, and the last,
    // 1714, shows tick 1999.
    return static_cast<int32_t>((ticks + tickRate - 1) / tickRate);
}

int32_t frameTick(int32_t frame, int32_t fps) {
    return static_cast<int32_t>(static_cast<int64_t>(frame) * tickRate / fps);
}
