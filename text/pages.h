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

// When the language step brings in the greeted names of page 4 (all its
// items but the last four, two per name): name m comes at first +
// interval x m, takes `arrive` ticks to settle, stays `settled` ticks and
// takes `fold` ticks to fold away.
struct GreetingTimes {
    float first;
    float interval;
    float arrive;
    float settled;
    float fold;
};

// Five pages that a run shows one after another (or only the first), and
// the times of their greeted names.
struct PageSet {
    TextPage* pages;
    GreetingTimes greetings;
};

// The intro's own pages: textPages, a name every 67 ticks from tick 1030.
extern const PageSet introPages;
// The whole invitation's pages, timed and placed for its viewers
// (data/invitation_pages.cpp, linked only where the whole invitation is
// shown).
extern const PageSet invitationPages;

// The set the run shows and the language step rewrites: introPages,
// unless start-up chooses another before the language step.
extern const PageSet* shownPages;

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

// Draws page 1 to 5 of the shown set at the given page ticks; any other
// number draws nothing.
void drawCurrentPage(int32_t page, int32_t ticks);
