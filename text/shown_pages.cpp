// The page set shown unless start-up chooses another: the intro's own. It is
// a file of its own so that an intro that shows every page, which defines
// shownPages itself (shell/built_settings.cpp), carries neither this nor the
// intro's pages.
#include "text/page_sets.h"

const PageSet* shownPages = &introPages;
