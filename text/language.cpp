/*
 * Swaps item texts through a key table, then times the greetings page. Replacement happens in
 * place, so a second run would compare against texts already replaced.
 */
#include "text/language.h"

#include <cstring>

void substituteTexts(TextPage& page, const LanguageTable* table) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < page.itemCount; ++i) {
        TextItem& item = page.items[i];
        // The scan goes on after a match, so a replacement that equals a later key is replaced
        // again.
        for (const LanguageEntry* entry = table->entries; entry->key != nullptr; ++entry) {
            if (std::strcmp(item.text, entry->key) == 0) item.text = entry->text;
        }
    }
}

namespace {

// The tick of greeting step k.
float greetingTime(int32_t k) { return static_cast<float>(1030 + 33.5 * k); }

}  // namespace

void layOutGreetings(TextPage& page) {
    const int32_t n = page.itemCount - 4;
    for (int32_t m = 0; 2 * m < n; ++m) {
        // For m = 1 the first item runs 1097, 1164, 1231 and the second starts at 1231, the tick
        // the first ends.
        TextItem& arriving = page.items[2 * m];
        arriving.startTime = greetingTime(2 * m);
        arriving.settleTime = greetingTime(2 * m + 2);
        arriving.endTime = greetingTime(2 * m + 4);
        TextItem& leaving = page.items[2 * m + 1];
        leaving.startTime = greetingTime(2 * m + 4);
        leaving.settleTime = greetingTime(2 * m + 6);
        leaving.endTime = -1.0f;
    }
}

void applyLanguage(int32_t language) {
    const LanguageTable* table = nullptr;
    if (language == 0) table = &englishTable;
    if (language == 1) table = &spanishTable;
    if (language == 2) table = &catalanTable;
    for (TextPage& page : textPages) substituteTexts(page, table);
    layOutGreetings(textPages[3]);
}
