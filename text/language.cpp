/*
 * Rewrites the shown pages in place: applyLanguage first swaps keys for table texts on every page,
 * then times the greetings on the fourth. The items point into the table afterwards, so its
 * strings must outlive them.
 */
#include "text/language.h"

#include <cstring>

#include "data/language_tables.h"

void substituteTexts(TextPage& page, const LanguageTable* table) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < page.itemCount; ++i) {
        TextItem& item = page.items[i];
        for (const LanguageEntry* entry = table->entries; entry->key != nullptr; ++entry) {
            // The scan goes on after a match, so a new text that equals a later key is replaced
            // again.
            if (std::strcmp(item.text, entry->key) == 0) item.text = entry->text;
        }
    }
}

void layOutGreetings(TextPage& page, const GreetingTimes& times) {
    // With ten items n is 6, so m runs from 0 to 2 and covers items 0 to 5.
    const int32_t n = page.itemCount - 4;
    for (int32_t m = 0; 2 * m < n; ++m) {
        const float start =
            static_cast<float>(times.first + static_cast<double>(times.interval) * m);
        const float settle = static_cast<float>(start + static_cast<double>(times.arrive));
        const float end = static_cast<float>(settle + static_cast<double>(times.settled));
        TextItem& arriving = page.items[2 * m];
        arriving.startTime = start;
        arriving.settleTime = settle;
        arriving.endTime = end;
        TextItem& leaving = page.items[2 * m + 1];
        // The second item takes over on the tick the first ends: with introPages, name 1 starts at
        // 1097, settles at 1164 and folds from 1231 to 1298.
        leaving.startTime = end;
        leaving.settleTime = static_cast<float>(end + static_cast<double>(times.fold));
        leaving.endTime = -1.0f;
    }
}

void applyLanguage(int32_t language) {
    const LanguageTable* table = nullptr;
    if (language == 0) table = &englishTable;
    if (language == 1) table = &spanishTable;
    if (language == 2) table = &catalanTable;
    for (int32_t p = 0; p < textPageCount; ++p) substituteTexts(shownPages->pages[p], table);
    layOutGreetings(shownPages->pages[3], shownPages->greetings);
}
