#include "platform/sdl2/sdl2_picture.h"

#include <SDL_opengl.h>

#include "platform/platform.h"

namespace sdl2 {

namespace {

// The framebuffer object entry points, of ARB_framebuffer_object (the core
// names) or of EXT_framebuffer_object with EXT_framebuffer_blit.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

FramebufferCalls calls;
GLuint pictureFramebuffer = 0;
int32_t framebufferWidth = 0;
int32_t framebufferHeight = 0;

template <typename Entry>
bool lookUp(Entry& entry, const char* name, const char* suffix) {
    char full[64];
    SDL_snprintf(full, sizeof full, "%s%s", name, suffix);
    entry = reinterpret_cast<Entry>(platform::getGlProcAddress(full));
    return entry != nullptr;
}

// A window system may hand out an address for any name, so the extension
// strings decide which names exist.
bool lookUpCalls() {
    const char* suffix;
    if (SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object")) {
        suffix = "";
    } else if (SDL_GL_ExtensionSupported("GL_EXT_framebuffer_object") &&
               SDL_GL_ExtensionSupported("GL_EXT_framebuffer_blit")) {
        suffix = "EXT";
    } else {
        return false;
    }
    return lookUp(calls.genFramebuffers, "glGenFramebuffers", suffix) &&
           lookUp(calls.bindFramebuffer, "glBindFramebuffer", suffix) &&
           lookUp(calls.genRenderbuffers, "glGenRenderbuffers", suffix) &&
           lookUp(calls.bindRenderbuffer, "glBindRenderbuffer", suffix) &&
           lookUp(calls.renderbufferStorage, "glRenderbufferStorage", suffix) &&
           lookUp(calls.framebufferRenderbuffer, "glFramebufferRenderbuffer", suffix) &&
           lookUp(calls.checkFramebufferStatus, "glCheckFramebufferStatus", suffix) &&
           lookUp(calls.blitFramebuffer, "glBlitFramebuffer", suffix);
}

void attachRenderbuffer(GLenum format, GLenum attachment) {
    GLuint renderbuffer = 0;
    calls.genRenderbuffers(1, &renderbuffer);
    calls.bindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    calls.renderbufferStorage(GL_RENDERBUFFER, format, framebufferWidth, framebufferHeight);
    calls.framebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
}

}  // namespace

// The picture's colour as RGBA bytes and a 24-bit depth buffer, as the
// window's own buffers are asked for.
bool startScaledPicture(int32_t pictureWidth, int32_t pictureHeight) {
    if (!lookUpCalls()) return false;
    framebufferWidth = pictureWidth;
    framebufferHeight = pictureHeight;
    calls.genFramebuffers(1, &pictureFramebuffer);
    calls.bindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
    attachRenderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0);
    attachRenderbuffer(GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    calls.bindRenderbuffer(GL_RENDERBUFFER, 0);
    if (calls.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        calls.bindFramebuffer(GL_FRAMEBUFFER, 0);
        pictureFramebuffer = 0;
        return false;
    }
    return true;
}

bool scaledPictureActive() { return pictureFramebuffer != 0; }

// The window is cleared whole and the picture blitted over it, every swap:
// the back buffer holds nothing worth keeping after a swap, and the window
// may still be taking its full-screen size.
void swapScaledPicture(SDL_Window* window) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
    const PictureRect rect =
        scaledPictureRect(windowWidth, windowHeight, framebufferWidth, framebufferHeight);
    calls.bindFramebuffer(GL_READ_FRAMEBUFFER, pictureFramebuffer);
    calls.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    calls.blitFramebuffer(0, 0, framebufferWidth, framebufferHeight, rect.x, rect.y,
                          rect.x + rect.width, rect.y + rect.height, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
    glPopAttrib();
    SDL_GL_SwapWindow(window);
    calls.bindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
}

}  // namespace sdl2
