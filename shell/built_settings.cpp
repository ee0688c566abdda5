// Compiled into each intro executable with its own INVTRO_* definitions.
#include "shell/built_settings.h"

#include "data/embedded.h"
#include "data/invitation_pages.h"
#include "text/font.h"
#include "text/page_sets.h"
#include "text/pages.h"

#ifndef INVTRO_FULLSCREEN
#error "built_settings.cpp needs the INVTRO_* definitions of its executable"
#endif

const Settings builtSettings = {INVTRO_FULLSCREEN, INVTRO_SOUND,    INVTRO_ANTIALIAS,
                                INVTRO_LOOP,       INVTRO_LANGUAGE, INVTRO_ALL_PAGES};

#if INVTRO_ALL_PAGES
const GlyphSource builtGlyphs = {allPagesGlyphSet, allPagesCharset};
const PageSet* const builtPages = &invitationPages;
// The font's glyphs and the shown pages from the start: the text library's
// defaults (the default glyph set, the intro's pages) are then left out of
// this executable, which never shows them.
GlyphSource fontGlyphs = builtGlyphs;
const PageSet* shownPages = builtPages;
#else
const GlyphSource builtGlyphs = {glyphSet, fontCharset};
const PageSet* const builtPages = &introPages;
#endif
