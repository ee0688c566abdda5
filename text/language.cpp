#include "text/language.h"

void applyLanguage(int32_t) {}
