/*
 * Draws a page by asking textItemLine for each item's state at the given tick and passing the
 * visible ones to drawTextLine.
 */
#include "text/pages.h"

#include "platform/gl.h"

#include "text/page_sets.h"
#include "text/text_line.h"

void drawTextItem(const TextItem& item, float time) {
    TextLine line;
    if (textItemLine(item, time, line)) {
        drawTextLine(line.text, line.x, line.y, line.startState, line.endState, line.flags);
    }
}

void drawTextPage(const TextPage& page, float time) {
    glLineWidth(1.0f);
    glDisable(GL_TEXTURE_2D);
    // Without the depth test, items cover each other purely by their order in the page.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int32_t i = 0; i < page.itemCount; ++i) {
        drawTextItem(page.items[i], time);
    }
    glEnable(GL_DEPTH_TEST);
}

void drawCurrentPage(int32_t page, int32_t ticks) {
    // Pages count from 1 but the array from 0, so page 5 reads pages[4].
    if (page < 1 || page > textPageCount) return;
    drawTextPage(shownPages->pages[page - 1], static_cast<float>(ticks));
}
