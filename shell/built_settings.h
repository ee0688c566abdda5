// What each executable compiles in: its settings, its glyph set and its
// pages. built_settings.cpp is compiled once per intro executable with its
// INVTRO_* definitions (cmake/intro.cmake), not into the shell's library;
// the shell's tests link a copy of their own.
#pragma once

#include "shell/settings.h"

struct GlyphSource;
struct PageSet;

// The settings compiled into this executable.
extern const Settings builtSettings;
// The glyph set: the extended one when the executable shows every page, else
// the default.
extern const GlyphSource builtGlyphs;
// The pages it shows: the whole invitation's when it shows every page, else
// the intro's own.
extern const PageSet* const builtPages;
