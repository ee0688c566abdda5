// In the text library (invtro_text), not data/'s: a table of text's records.
#pragma once

#include "text/pages.h"

// Pages 1 to 5 of the intro, in that order. The language step rewrites
// their texts and the greetings' times once at start-up.
extern TextPage textPages[textPageCount];
