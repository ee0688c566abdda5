// Timed text items and the pages that group them.
#pragma once

#include <cstdint>

#include "text/text_state.h"

// One line of a page: visible from startTime, moving and changing its look
// until settleTime, settled until endTime. Times are page ticks.
struct TextItem {
    int32_t flags;  // holdAfterEnd, alignCentre, alignRight
    float startTime;
    float settleTime;
    float endTime;
    const char* text;     // the line, or a language key replaced at start-up
    TextState fromStart;  // look of the first character at startTime
    TextState fromEnd;    // look of the far end at startTime
    TextState toStart;    // look of the first character from settleTime on
    TextState toEnd;      // look of the far end from settleTime on
    float fromX;
    float toX;
    float fromY;
    float toY;
};

struct TextPage {
    int32_t itemCount;
    TextItem* items;  // drawn in order, later over earlier
};

constexpr int32_t textPageCount = 5;

// Pages 1 to 5 of the intro, in that order. The language step rewrites
// their texts and the greetings' times once at start-up.
extern TextPage textPages[textPageCount];

// What an item shows at one time: the line with its position and looks.
struct TextLine {
    const char* text;
    float x;
    float y;
    TextState startState;
    TextState endState;
    int32_t flags;
};

// Whether the item is visible at `time`; if so, fills `line`.
bool textItemLine(const TextItem& item, float time, TextLine& line);

void drawTextItem(const TextItem& item, float time);
void drawTextPage(const TextPage& page, float time);

// Draws page 1 to 5 at the given page ticks; any other number draws nothing.
void drawCurrentPage(int32_t page, int32_t ticks);
