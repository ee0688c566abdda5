// The intro's six build-time settings.
#pragma once

#include <cstdint>

struct GlyphSource;
struct PageSet;

struct Settings {
    int32_t fullScreen;  // 1: 640x480 full screen, borderless; 0: a titled window
    int32_t sound;       // 1: open the audio device and play the embedded song
    int32_t antialias;   // 1: smooth and blend the rings' lines (the text inherits the smoothing)
    int32_t loop;        // 1: start the picture over at the tick limit instead of ending
    int32_t language;    // 0 English, 1 Spanish, 2 Catalan, anything else none
    int32_t allPages;    // 1: pages 1 to 5, each as long as its lines; 0: page 1 for 2000 ticks
};

// The settings compiled into this executable (built_settings.cpp, compiled
// once per intro variant with its INVTRO_* definitions).
extern const Settings builtSettings;
// The glyph set compiled into this executable: the extended one when it
// shows every page, else the default (built_settings.cpp as well).
extern const GlyphSource builtGlyphs;
// The pages it shows: the whole invitation's when it shows every page, else
// the intro's own.
extern const PageSet* const builtPages;

// The settings of this run. The intro copies builtSettings here first thing;
// the capture tool may override the language and the antialias flag.
extern Settings settings;
