// Geometry and data built at start-up that no frame draws.
#pragma once

void buildNoiseTable();
void buildMarkerQuad();
void buildArcRibbons();
