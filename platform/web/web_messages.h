// The page's keys as Windows messages with virtual-key codes, and the
// page's visibility, which holds the run while it is hidden.
#pragma once

#include "platform/platform.h"

namespace web {

// The main window's handle once it exists; until then messages carry null.
extern platform::Window messageWindow;

// Listens to the page's keys and visibility from now on.
void listenToPage();

}  // namespace web
