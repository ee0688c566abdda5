// What the page's entry (web_entry.cpp) and the backend share: the hook run
// after each frame's buffer swap, and the numbers of the page's choices and
// of the ways a run ends, as web_library.js knows them.
#pragma once

namespace web {

// Run after each buffer swap, before the browser gets its turn; null: none.
extern void (*afterFrame)();

}  // namespace web

enum PageChoice { choiceLanguage = 0, choiceAllPages = 1, choiceSound = 2 };
enum RunEnd { endNatural = 0, endEscape = 1, endNoWebGl = 2 };
