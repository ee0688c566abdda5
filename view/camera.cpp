#include "view/camera.h"

void createRingsCamera() {}
void moveRingsCamera(int32_t) {}
