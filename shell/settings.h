// The intro's six build-time settings.
#pragma once

#include <cstdint>

struct Settings {
    int32_t fullScreen;  // 1: 640x480 full screen, borderless; 0: a titled window
    int32_t sound;       // 1: open the audio device and play the embedded song
    int32_t antialias;   // 1: smooth and blend the rings' lines (the text inherits the smoothing)
    int32_t loop;        // 1: start the picture over at the tick limit instead of ending
    int32_t language;    // 0 English, 1 Spanish, 2 Catalan, anything else none
    int32_t allPages;    // 1: pages 1 to 5, each as long as its lines; 0: page 1 for 2000 ticks
};

// The settings of this run. The intro copies builtSettings (built_settings.h)
// here first thing; the capture tool may override the language and the
// antialias flag.
extern Settings settings;
