#include "text/pages.h"

void drawCurrentPage(int32_t, int32_t) {}
