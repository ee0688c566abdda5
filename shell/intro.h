// The intro's top level: start-up, the main loop, the frame state machine,
// the window procedure and shutdown.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct Scene;
struct Song;

constexpr int32_t runTickLimit = 2000;

// The run's length in ticks: runTickLimit, or with allPages the whole
// invitation's (the pages' lengths added up, as the tests check).
int32_t runLength();

// Run state of the main thread.
// currentPage is -1 before the run starts, then 1 (with allPages 1 to 5, and 6 once over).
extern int32_t currentPage;
extern int32_t quitRequested;  // the main loop ends when set
extern int32_t songOrder;      // order position of the block being heard (sound only)
extern int32_t songRow;        // its row
extern int32_t songPosition;   // songOrder x 256 + songRow
extern Song* songHandle;       // the loaded song, kept for shutdown
extern Scene* scene;           // the scene read at start-up

intptr_t mainWindowProc(platform::Window window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam);

// Advances the tick clock and samples the song position being heard.
void sampleClockAndSong();

// One pass's frame: 1 when the run is at its tick limit (nothing drawn, no
// swap), 0 when a frame was drawn and swapped. With allPages the run is
// over after page 5 instead.
int32_t drawFrame(platform::DeviceContext deviceContext, int32_t drawText);

// Start-up before the window exists: the noise table, the rings camera.
void startupBeforeWindow();
// Start-up that needs the GL context: textures, display lists, the scene,
// the language, the font.
void startupAfterWindow();
// The start-up of everything but the sound, in the intro's order: the tick
// clock (seeding the random numbers), start-up before the window, the
// window, start-up after it. The intro, the capture tool and the tests call
// this one, so that their order cannot drift apart.
void startupPicture(platform::Instance instance);
// The scene and its material textures.
void releaseAssets();

// Everything WinMain does once the settings are in place: start-up, the
// main loop, shutdown. Returns the exit status.
int runIntro(platform::Instance instance);

// The sound steps of start-up (device, song, playback) and of shutdown.
void startupSound();
void shutdownSound();
