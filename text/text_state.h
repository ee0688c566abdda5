// The look of one character of a text line.
#pragma once

#include <cstdint>

struct TextState {
    float red;
    float green;
    float blue;
    float alpha;         // opacity, used by blending
    float spacing;       // extra pen advance after every character, before scaling
    float advanceScale;  // factor on the pen advance only
    float size;          // scale of both the drawn glyph and the pen advance
    float stretchX;      // horizontal scale of the drawn glyph only
    float stretchY;      // vertical scale of the drawn glyph only
};

// Text flags, shared by text lines and text items.
constexpr int32_t holdAfterEnd = 1;
constexpr int32_t alignCentre = 4;
constexpr int32_t alignRight = 8;

// out = a + (b - a) x t, field by field.
void lerpTextState(const TextState& a, const TextState& b, float t, TextState& out);
