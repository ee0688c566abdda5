#include "shell/intro.h"

#include <cstdlib>

#include "assets/images.h"
#include "assets/scene.h"
#include "audio/device.h"
#include "audio/output.h"
#include "audio/stream.h"
#include "data/embedded.h"
#include "data/invitation_length.h"
#include "platform/platform.h"
#include "replay/loader.h"
#include "shell/built_settings.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"
#include "text/font.h"
#include "text/language.h"
#include "text/page_length.h"
#include "text/pages.h"
#include "view/camera.h"
#include "view/rings.h"
#include "view/startup_geometry.h"

// Counts from 1 while a run is going; -1 makes drawFrame start a new run with totalTicks at 0.
int32_t currentPage = -1;
int32_t quitRequested = 0;
int32_t songOrder = 0;
int32_t songRow = 0;
int32_t songPosition = 0;
Song* songHandle = nullptr;
Scene* scene = nullptr;

// Whether playback started; while it has not, the song position is not sampled.
static bool playbackRunning = false;

intptr_t mainWindowProc(platform::Window window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam) {
    if (message == platform::wmDestroy) {
        // The posted quit message comes back through the message loop in runIntro, which then
        // stops.
        platform::postQuitMessage(0);
        return 0;
    }
    if (message == platform::wmKeyDown && (wParam & 0xFF) == platform::vkEscape) {
        quitRequested = 1;
    }
    return platform::defWindowProc(window, message, wParam, lParam);
}

void sampleClockAndSong() {
    tickClockUpdate();
    if (settings.sound == 1 && playbackRunning) {
        // The row sits in the low byte and the order above it: 0x0305 is order 3, row 5.
        songPosition = audioGetPosition();
        songOrder = songPosition >> 8;
        songRow = songPosition & 0xFF;
    }
}

// Draws the rings and the current page at pageTicks, and swaps. Through the
// whole invitation the camera circles on with totalTicks: placed by
// pageTicks it would jump back to its start at every page change.
static void drawPageFrame(platform::DeviceContext deviceContext, int32_t drawText) {
    moveRingsCamera(settings.allPages != 0 ? tickClock.totalTicks : tickClock.pageTicks);
    drawRings(settings.antialias != 0 ? 1 : 0);
    if (drawText != 0) {
        drawCurrentPage(currentPage, tickClock.pageTicks);
    }
    platform::swapBuffers(deviceContext);
}

// The whole invitation: pages 1 to 5, each from pageTicks 0 for its own
// length. The ticks a late pass overshoots a page by count on the next
// one, so that every page starts at the same totalTicks in every run.
// Moves currentPage on to the page pageTicks falls in; true after page 5.
static bool allPagesOver() {
    while (currentPage <= textPageCount) {
        const int32_t length = pageLength(shownPages->pages[currentPage - 1]);
        if (tickClock.pageTicks < length) break;
        tickClock.pageTicks -= length;
        ++currentPage;
    }
    return currentPage > textPageCount;
}

int32_t drawFrame(platform::DeviceContext deviceContext, int32_t drawText) {
    // A run's first frame (currentPage is -1 before it) starts page 1, its
    // ticks and the page's from 0.
    if (currentPage < 0) {
        tickClock.totalTicks = 0;
        currentPage = 1;
        tickClock.pageTicks = 0;
    }
    const bool over =
        settings.allPages != 0 ? allPagesOver() : tickClock.totalTicks >= runTickLimit;
    if (over) {
        // With loop set, the next frame starts the run again.
        if (settings.loop == 1) {
            currentPage = -1;
        }
        return 1;
    }
    drawPageFrame(deviceContext, drawText);
    return 0;
}

int32_t runLength() { return settings.allPages != 0 ? invitationTicks : runTickLimit; }

void startupBeforeWindow() {
    buildNoiseTable();
    createRingsCamera();
}

void startupAfterWindow() {
    lookupMultitexture();
    loadImageTextures();
    buildRingLists();
    buildMarkerQuad();
    buildArcRibbons();
    scene = createScene();
    // Works on the scene that createScene has just returned, so the two keep this order.
    readScene(sceneStream, scene);
    applyLanguage(settings.language);
    buildFont();
}

void startupPicture(platform::Instance instance) {
    // Seeded before the build steps, so that whatever they take from std::rand follows this start
    // value.
    std::srand(tickClockStart());
    startupBeforeWindow();
    createMainWindow(instance);
    startupAfterWindow();
}

void releaseAssets() {
    releaseScene(scene);
    // Cleared so that the global does not keep pointing at the released scene.
    scene = nullptr;
}

void startupSound() {
    if (!audioOpen(outputRate)) {
        std::exit(0);
    }
    songHandle = songLoad();
    // When playback does not start, sampleClockAndSong leaves order and row at their last values.
    playbackRunning = audioStart(songHandle);
}

// Undoes startupSound in reverse order, with the device closed last.
void shutdownSound() {
    // The streaming thread ends before the song it mixes from is freed.
    audioStop(songHandle);
    songFree(songHandle);
    songHandle = nullptr;
    playbackRunning = false;
    audioClose();
}

int runIntro(platform::Instance instance) {
    startupPicture(instance);
    if (settings.sound == 1) {
        startupSound();
    }
    sampleClockAndSong();
    // Zeroed after a clock update, so that the time spent on startup does not count towards the
    // first page.
    tickClock.pageTicks = 0;
    tickClock.totalTicks = 0;

    platform::Message message{};
    while (quitRequested == 0) {
        sampleClockAndSong();
        if (drawFrame(mainDeviceContext, 1) == 1 && settings.loop == 0) {
            quitRequested = 1;
        }
        // Takes one message per pass and does not wait for one, so the picture keeps moving while
        // the queue is empty.
        if (platform::peekMessage(message)) {
            if (message.message == platform::wmQuit) {
                quitRequested = 1;
            }
            platform::translateMessage(message);
            platform::dispatchMessage(message);
        }
    }

    releaseAssets();
    if (settings.sound == 1) {
        shutdownSound();
    }
    platform::restoreDisplayMode();
    platform::showCursor(true);
    return static_cast<int>(message.wParam);
}

namespace shell {

int WinMain(platform::Instance instance, platform::Instance, char*, int) {
    settings = builtSettings;
    fontGlyphs = builtGlyphs;
    shownPages = builtPages;
    return runIntro(instance);
}

}  // namespace shell
