/*
 * Takes the largest endTime, starting from 0, so an empty page has length 0.
 */
#include "text/page_length.h"

#include <cmath>

int32_t pageLength(const TextPage& page) {
    float latest = 0.0f;
    for (int32_t i = 0; i < page.itemCount; ++i) {
        if (page.items[i].endTime > latest) latest = page.items[i].endTime;
    }
    return static_cast<int32_t>(std::ceil(latest));
}
