// Timed text items and pages.
#pragma once

#include <cstdint>

void drawCurrentPage(int32_t page, int32_t ticks);
