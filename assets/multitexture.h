// The ARB multitexture entry points, looked up once after the GL context
// exists. The mesh display lists give a second set of texture coordinates
// only when all three were found.
#pragma once

#include "platform/gl.h"

struct MultitextureEntryPoints {
    PFNGLACTIVETEXTUREARBPROC glActiveTextureARB;
    PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB;
    PFNGLMULTITEXCOORD2DARBPROC glMultiTexCoord2dARB;
};

// True at program start; cleared by the lookup when any entry point is
// missing, and never set back.
extern bool multitextureAvailable;
extern MultitextureEntryPoints multitexture;

// A GL proc-address lookup: a name in, an entry point or null out.
using GlProcLookup = void* (*)(const char* name);

// Looks the three entry points up through `lookup` in the order active
// texture, client active texture, two-double texture coordinate; then turns
// off the edge-flag and colour-index client arrays.
void lookupMultitextureThrough(GlProcLookup lookup);
