// In the whole invitation's page library (invtro_invitation_pages, text/).
#pragma once

#include "text/page_sets.h"

// The whole invitation's pages, timed and placed for its viewers (linked
// only where the whole invitation is shown).
extern const PageSet invitationPages;
