#include "view/rings.h"

#include <GL/gl.h>

void buildRingLists() {}

void drawRings(int32_t) {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
