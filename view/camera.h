// Cameras: lens, pose and cached matrices; the rings camera's path.
#pragma once

#include <cstdint>

// Creates the rings camera at start-up, before the window exists.
void createRingsCamera();
// Places the rings camera on its circular path for a tick count.
void moveRingsCamera(int32_t ticks);
