// Which glyph stands for a character: the glyph set the font is built from,
// with the characters its glyphs stand for in order.
#pragma once

#include <cstdint>

// The characters of the embedded glyph set: character k is glyph k.
#define INVTRO_FONT_CHARSET "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890?!.|:"

constexpr char fontCharset[] = INVTRO_FONT_CHARSET;

// The characters of the extended set that the intro showing every page
// draws with: fontCharset, then the accented letters and signs of the
// Spanish and Catalan lines (Latin-1): a acute and grave, e acute and grave,
// i acute and diaeresis, o acute and grave, u acute and diaeresis, n tilde,
// c cedilla, the middle dot, the comma, the apostrophe, the hyphen.
constexpr char allPagesCharset[] =
    INVTRO_FONT_CHARSET "\xe0\xe1\xe8\xe9\xed\xef\xf2\xf3\xfa\xfc\xf1\xe7\xb7,'-";

// A glyph set and the characters its glyphs stand for: character k of
// `charset` is glyph k.
struct GlyphSource {
    const unsigned char* set;
    const char* charset;
};

// The set buildFont reads and glyphIndex looks in: the embedded glyph set
// with fontCharset, unless start-up chooses another before the font is built.
extern GlyphSource fontGlyphs;

// The glyph of a character in fontGlyphs' charset, or -1 when it has none
// (the space, with the default set the accented letters, the zero
// character). Never the empty glyph after the last.
int32_t glyphIndex(char ch);
