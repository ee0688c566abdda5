#include "text/font.h"

void buildFont() {}
