// The pen arithmetic of a text line: each character's look, its advance,
// the line's width and alignment, and where each glyph lands. No GL here;
// drawTextLine walks the same path and draws.
#pragma once

#include <cstdint>
#include <cstring>

#include "text/font.h"
#include "text/text_state.h"

// The advance of a character without a glyph, before scaling: 32/700.
constexpr float missingGlyphAdvance = 0.045714285f;

// The look of character i of an n-character line: i/n of the way from the
// start look to the end look.
inline void characterLook(const TextState& startState, const TextState& endState, int32_t i,
                          int32_t n, TextState& look) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    lerpTextState(startState, endState, t, look);
}

// The pen scale of a look.
inline float penScale(const TextState& look) {
    return static_cast<float>(static_cast<double>(look.advanceScale) * look.size);
}

// The sum of the line's advances, the spacing after the last character
// included.
float textLineWidth(const char* text, const TextState& startState, const TextState& endState,
                    const GlyphMetrics* metrics);

// Where the pen starts: x itself, or moved left by half the width when
// centred, by the whole width when right-aligned (centring wins).
float textLineStart(const char* text, float x, const TextState& startState,
                    const TextState& endState, int32_t flags, const GlyphMetrics* metrics);

// Walks the pen along the line and calls place(glyph, x, look) for every
// character that has a glyph, x being where the glyph's origin goes.
// Returns where the pen ends.
template <typename Place>
float walkTextLine(const char* text, float x, const TextState& startState,
                   const TextState& endState, int32_t flags, const GlyphMetrics* metrics,
                   Place&& place) {
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    float pen = textLineStart(text, x, startState, endState, flags, metrics);
    for (int32_t i = 0; i < n; ++i) {
        TextState look;
        characterLook(startState, endState, i, n, look);
        const float s = penScale(look);
        const int32_t g = glyphIndex(text[i]);
        if (g >= 0) {
            pen = static_cast<float>(pen - static_cast<double>(s) * metrics[g].left);
            place(g, pen, look);
            pen = static_cast<float>(pen + static_cast<double>(s) * metrics[g].right);
        } else {
            pen = static_cast<float>(pen + static_cast<double>(s) * missingGlyphAdvance);
        }
        pen = static_cast<float>(pen + static_cast<double>(look.spacing) * s);
    }
    return pen;
}
