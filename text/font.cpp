#include "text/font.h"

#include "platform/gl.h"

#include <cstring>

#include "data/embedded.h"

VectorFont vectorFont;

void buildFont() {
    int32_t count;
    std::memcpy(&count, glyphSet, sizeof count);
    vectorFont.glyphCount = count;
    vectorFont.glyphLists = new uint32_t[count];
    vectorFont.glyphMetrics = new GlyphMetrics[count];

    const unsigned char* at = glyphSet + 8;
    OutlineEdge edges[outlineEdgeCapacity];
    for (int32_t i = 0; i < count; ++i) {
        vectorFont.glyphLists[i] = glGenLists(1);
        GlyphRecord record;
        const int32_t length = readGlyphRecord(at, record);
        measureGlyph(record, vectorFont.glyphMetrics[i]);
        const int32_t edgeCount = findOutlineEdges(record, edges);

        glNewList(vectorFont.glyphLists[i], GL_COMPILE);
        glBegin(GL_LINES);
        for (int32_t e = 0; e < edgeCount; ++e) {
            const int8_t* a = record.points + 2 * edges[e].from;
            const int8_t* b = record.points + 2 * edges[e].to;
            glVertex2f(a[0] * fontUnit, a[1] * -fontUnit);
            glVertex2f(b[0] * fontUnit, b[1] * -fontUnit);
        }
        glEnd();
        glEndList();
        at += length;
    }
}
