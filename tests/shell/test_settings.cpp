// The shell tests set `settings` themselves; this only satisfies the link.
#include "shell/built_settings.h"

#include "data/embedded.h"
#include "text/font.h"
#include "text/page_sets.h"
#include "text/pages.h"

const Settings builtSettings = {0, 0, 0, 0, 0, 0};
const GlyphSource builtGlyphs = {glyphSet, fontCharset};
const PageSet* const builtPages = &introPages;
