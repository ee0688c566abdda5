// The embedded images as textures, and the multitexture entry points.
#pragma once

void lookupMultitexture();
void loadImageTextures();
