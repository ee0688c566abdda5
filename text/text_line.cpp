/*
 * Draws a line by letting walkTextLine place the pen and calling one display list per glyph; y is
 * the same for the whole line.
 */
#include "text/text_line.h"

#include "platform/gl.h"

#include "text/font.h"
#include "text/text_layout.h"

void drawGlyph(int32_t glyph, float x, float y, const TextState& state) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(state.red, state.green, state.blue, state.alpha);
    glTranslatef(x, y, -1.0f);
    // Scaling comes after the translation, so the glyph grows about its own origin and x and y
    // stay unscaled.
    glScalef(state.size * state.stretchX, state.size * state.stretchY, 1.0f);
    glCallList(vectorFont.glyphLists[glyph]);
}

void drawTextLine(const char* text, float x, float y, const TextState& startState,
                  const TextState& endState, int32_t flags) {
    walkTextLine(
        text, x, startState, endState, flags, vectorFont.glyphMetrics,
        [y](int32_t glyph, float at, const TextState& look) { drawGlyph(glyph, at, y, look); });
}
