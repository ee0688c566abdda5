// Drawing one line of text with the vector font, in normalised device
// coordinates over whatever the frame holds.
#pragma once

#include <cstdint>

#include "text/text_state.h"

// One glyph with its baseline-left origin at (x, y).
void drawGlyph(int32_t glyph, float x, float y, const TextState& state);

// A zero-terminated line, each character in its own look between the two
// states; y is the baseline, x the left end, centre or right end by flags.
void drawTextLine(const char* text, float x, float y, const TextState& startState,
                  const TextState& endState, int32_t flags);
