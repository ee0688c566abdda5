// The language step: the texts of a language table substituted into the
// shown pages at start-up.
#pragma once

#include <cstdint>

#include "text/page_sets.h"

struct LanguageEntry {
    const char* key;   // null ends the table
    const char* text;  // Latin-1
};

struct LanguageTable {
    const LanguageEntry* entries;
};

// Replaces every item text that equals a key of the table by the key's
// text (referenced, not copied). A null table changes nothing.
void substituteTexts(TextPage& page, const LanguageTable* table);

// Times the greeted names of the greetings page (all items but the last
// four, two per name): the first item of each pair flies the name in and
// keeps it settled, the second folds it away.
void layOutGreetings(TextPage& page, const GreetingTimes& times);

// 0 English, 1 Spanish, 2 Catalan, any other value no table, into every
// page of the shown set; then its greetings page is laid out in every case.
void applyLanguage(int32_t language);
