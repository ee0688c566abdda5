#include "text/pages.h"

#include <GL/gl.h>

#include "text/text_line.h"

namespace {

float between(float from, float to, float f) {
    return static_cast<float>(from + (static_cast<double>(to) - from) * f);
}

}  // namespace

bool textItemLine(const TextItem& item, float time, TextLine& line) {
    if (time < item.startTime) return false;
    line.text = item.text;
    line.flags = item.flags;
    if (time < item.settleTime) {
        const float f = static_cast<float>((static_cast<double>(time) - item.startTime) /
                                           (static_cast<double>(item.settleTime) - item.startTime));
        lerpTextState(item.fromStart, item.toStart, f, line.startState);
        lerpTextState(item.fromEnd, item.toEnd, f, line.endState);
        line.x = between(item.fromX, item.toX, f);
        line.y = between(item.fromY, item.toY, f);
        return true;
    }
    if (time < item.endTime || (item.flags & holdAfterEnd) != 0) {
        line.startState = item.toStart;
        line.endState = item.toEnd;
        line.x = item.toX;
        line.y = item.toY;
        return true;
    }
    return false;
}

void drawTextItem(const TextItem& item, float time) {
    TextLine line;
    if (textItemLine(item, time, line)) {
        drawTextLine(line.text, line.x, line.y, line.startState, line.endState, line.flags);
    }
}

void drawTextPage(const TextPage& page, float time) {
    glLineWidth(1.0f);
    glDisable(GL_TEXTURE_2D);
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
    if (page < 1 || page > textPageCount) return;
    drawTextPage(textPages[page - 1], static_cast<float>(ticks));
}
