// The vector font built from the embedded glyph set.
#pragma once

void buildFont();
