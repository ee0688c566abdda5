// The glyph set the font is built from unless start-up chooses another: the
// default one. It is a file of its own so that an intro that shows every
// page, which defines fontGlyphs itself (shell/built_settings.cpp), carries
// neither this nor the default set.
#include "data/embedded.h"
#include "text/glyph_index.h"

GlyphSource fontGlyphs = {glyphSet, fontCharset};
