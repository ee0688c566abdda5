#include "assets/images.h"

void lookupMultitexture() {}
void loadImageTextures() {}
