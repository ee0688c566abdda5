#include "view/startup_geometry.h"

void buildNoiseTable() {}
void buildMarkerQuad() {}
void buildArcRibbons() {}
