/*
 * Compiles each glyph's outline into a GL display list once, walking the packed records front to
 * back, and keeps list names and extents in vectorFont.
 */
#include "text/font.h"

#include "platform/gl.h"

#include "data/embedded.h"

VectorFont vectorFont;

void buildFont() {
    const unsigned char* const set = fontGlyphs.set;
    const int32_t count = glyphSetCount(set);
    vectorFont.glyphCount = count;
    vectorFont.glyphLists = new uint32_t[count];
    vectorFont.glyphMetrics = new GlyphMetrics[count];

    const unsigned char* at = set + glyphSetHeaderSize;
    GlyphOutline glyph;
    for (int32_t i = 0; i < count; ++i) {
        vectorFont.glyphLists[i] = glGenLists(1);
        at += readGlyphOutline(at, glyph);
        vectorFont.glyphMetrics[i] = glyph.metrics;

        glNewList(vectorFont.glyphLists[i], GL_COMPILE);
        glBegin(GL_LINES);
        // Two vertices per edge: 3 edges give v = 0 to 5 and read lines[0] to lines[11].
        for (int32_t v = 0; v < 2 * glyph.edgeCount; ++v) {
            glVertex2f(glyph.lines[2 * v], glyph.lines[2 * v + 1]);
        }
        glEnd();
        glEndList();
    }
}
