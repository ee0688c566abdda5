// The embedded images as textures, and the multitexture entry points.
#pragma once

#include <cstdint>

#include "data/embedded.h"

// One embedded image after upload. aspect is the image's width-to-height
// ratio divided by the 640x480 window's.
struct ImageTexture {
    uint32_t texture;
    float aspect;
};

// Filled by loadImageTextures in load order; never bound or released later.
extern ImageTexture imageTextures[embeddedImageCount];

// Makes a repeating, mipmapped texture of width x height words 0x00RRGGBB,
// first row first, and returns its name. The texture stays bound.
uint32_t uploadTexture(const uint32_t* pixels, int32_t width, int32_t height);

// Looks up the multitexture entry points through the platform's GL lookup.
void lookupMultitexture();
// Decodes, uploads and frees the eight embedded images in load order.
void loadImageTextures();
