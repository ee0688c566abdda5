// The pages that group the timed text items, and their drawing.
#pragma once

#include <cstdint>

#include "text/text_item.h"

struct TextPage {
    int32_t itemCount;
    TextItem* items;  // drawn in order, later over earlier
};

constexpr int32_t textPageCount = 5;

void drawTextItem(const TextItem& item, float time);
void drawTextPage(const TextPage& page, float time);

// Draws page 1 to 5 of the shown set at the given page ticks; any other
// number draws nothing.
void drawCurrentPage(int32_t page, int32_t ticks);
