// The sets of five pages a run can show, and the one it shows.
#pragma once

#include "text/pages.h"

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

// The set the run shows and the language step rewrites: introPages,
// unless start-up chooses another before the language step.
extern const PageSet* shownPages;
