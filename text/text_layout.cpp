/*
 * Adds up the scaled advances of a line's characters and uses the sum to move the pen's start for
 * centred or right-aligned text. walkTextLine takes its starting pen from here, so both must
 * advance alike or aligned lines drift.
 */
#include "text/text_layout.h"

float textLineWidth(const char* text, const TextState& startState, const TextState& endState,
                    const GlyphMetrics* metrics) {
    // An empty text gives n = 0 and width 0; the loop never runs, so characterLook doesn't divide
    // by zero.
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    float width = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        TextState look;
        characterLook(startState, endState, i, n, look);
        const float s = penScale(look);
        const int32_t g = glyphIndex(text[i]);
        const double extent = g >= 0 ? static_cast<double>(metrics[g].right) - metrics[g].left
                                     : static_cast<double>(missingGlyphAdvance);
        width = static_cast<float>(width + s * extent);
        width = static_cast<float>(width + static_cast<double>(look.spacing) * s);
    }
    return width;
}

float textLineStart(const char* text, float x, const TextState& startState,
                    const TextState& endState, int32_t flags, const GlyphMetrics* metrics) {
    if ((flags & alignCentre) != 0) {
        // With x = 0.2 and a width of 0.6, the pen starts at -0.1.
        return static_cast<float>(x - textLineWidth(text, startState, endState, metrics) * 0.5);
    }
    if ((flags & alignRight) != 0) {
        return static_cast<float>(
            x - static_cast<double>(textLineWidth(text, startState, endState, metrics)));
    }
    return x;
}
