// The vector font: one display list of outline lines per glyph of the
// embedded glyph set, and each glyph's horizontal extent.
#pragma once

#include <cstdint>

#include "text/glyph_index.h"  // the set it is built from
#include "text/glyph_record.h"

struct VectorFont {
    int32_t glyphCount = 0;
    uint32_t* glyphLists = nullptr;        // one GL_LINES display list per glyph
    GlyphMetrics* glyphMetrics = nullptr;  // one extent per glyph
};

extern VectorFont vectorFont;

// Builds the font from fontGlyphs' set. Needs a current GL context.
void buildFont();
