#include "text/font.h"

int32_t glyphIndex(char ch) {
    for (int32_t k = 0; fontCharset[k] != 0; ++k) {
        if (fontCharset[k] == ch) return k;
    }
    return -1;
}
