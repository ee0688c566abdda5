// The GL of nothing that the fuzz targets link in place of a driver.
#pragma once

#include "platform/gl.h"

// The multitexture coordinate entry point, for the mesh lists' second set.
void stubMultiTexCoord2d(GLenum unit, GLdouble s, GLdouble t);
