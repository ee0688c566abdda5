// The vector font: one display list of outline lines per glyph of the
// embedded glyph set, and each glyph's horizontal extent.
#pragma once

#include <cstdint>

#include "text/glyph_record.h"

// Character k of this string is glyph k.
constexpr char fontCharset[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890?!.|:";

struct VectorFont {
    int32_t glyphCount = 0;
    uint32_t* glyphLists = nullptr;        // one GL_LINES display list per glyph
    GlyphMetrics* glyphMetrics = nullptr;  // one extent per glyph
};

extern VectorFont vectorFont;

// The glyph of a character, or -1 when it has none (the space, accented
// letters, the zero character). Never the empty glyph after the last.
int32_t glyphIndex(char ch);

// Builds the font from the embedded glyph set. Needs a current GL context.
void buildFont();
