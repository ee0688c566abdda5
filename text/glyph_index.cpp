/*
 * Searches the zero-terminated charset from the front, case-sensitively; the first match wins.
 */
#include "text/glyph_index.h"

int32_t glyphIndex(char ch) {
    const char* charset = fontGlyphs.charset;
    for (int32_t k = 0; charset[k] != 0; ++k) {
        if (charset[k] == ch) return k;
    }
    return -1;
}
