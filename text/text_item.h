// A timed line of a page and what it shows at one time.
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
