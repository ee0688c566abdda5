// The content compiled into the intro. Each blob comes from a generator
// under generators/ and is committed under data/.
#pragma once

// The song: a 32-bit little-endian size word, then the XM module.
extern const unsigned char moduleData[];
extern const unsigned moduleDataSize;

// The glyph set of the vector font.
extern const unsigned char glyphSet[];
extern const unsigned glyphSetSize;

// The extended glyph set of the intro that shows every page; a library of
// its own (invtro_data_all_pages), linked only where that intro is built.
extern const unsigned char allPagesGlyphSet[];
extern const unsigned allPagesGlyphSetSize;

// The scene stream.
extern const unsigned char sceneStream[];
extern const unsigned sceneStreamSize;

// The eight images in load order, each a 32-bit size word and a PCX file.
constexpr int embeddedImageCount = 8;
extern const unsigned char* const embeddedImages[embeddedImageCount];
