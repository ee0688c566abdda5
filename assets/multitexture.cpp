/*
 * Fetches the multitexture functions through a caller's lookup and keeps one flag that tells
 * whether the whole set was found.
 */
#include "assets/multitexture.h"

bool multitextureAvailable = true;
MultitextureEntryPoints multitexture = {};

void lookupMultitextureThrough(GlProcLookup lookup) {
    multitexture.glActiveTextureARB =
        reinterpret_cast<PFNGLACTIVETEXTUREARBPROC>(lookup("glActiveTextureARB"));
    multitexture.glClientActiveTextureARB =
        reinterpret_cast<PFNGLCLIENTACTIVETEXTUREARBPROC>(lookup("glClientActiveTextureARB"));
    multitexture.glMultiTexCoord2dARB =
        reinterpret_cast<PFNGLMULTITEXCOORD2DARBPROC>(lookup("glMultiTexCoord2dARB"));
    // One missing function clears the flag while the others keep their pointers, so a caller has
    // to test the flag and not just the pointer it wants.
    if (multitexture.glActiveTextureARB == nullptr) multitextureAvailable = false;
    if (multitexture.glClientActiveTextureARB == nullptr) multitextureAvailable = false;
    if (multitexture.glMultiTexCoord2dARB == nullptr) multitextureAvailable = false;
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
}
