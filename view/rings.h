// The rings effect: six wire-frame double rings on their stems.
#pragma once

#include <cstdint>

void buildRingLists();
void drawRings(int32_t antialias);
