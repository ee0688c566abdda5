// The language tables substituted into the text pages at start-up.
#pragma once

#include <cstdint>

void applyLanguage(int32_t language);
