// OpenGL 1.1, its extension header and GLU, for the code that draws. On
// Windows the system's <GL/gl.h> pulls in <windows.h> unless the calling
// convention and import macros are already defined; they are defined here
// for the GL headers alone and dropped again, so that nothing outside
// platform/ sees a window system's header. In the web build the calls that
// the GL emulation lacks or cannot record come from the backend (web/).
#pragma once

#if defined(_WIN32) && !defined(_WINDEF_)
#define INVTRO_GL_OWN_MACROS 1
#define APIENTRY __stdcall
#define CALLBACK __stdcall
#define WINGDIAPI __declspec(dllimport)
#endif

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#ifdef __EMSCRIPTEN__
#include "platform/web/web_gl.h"
#endif

#ifdef INVTRO_GL_OWN_MACROS
#undef APIENTRY
#undef CALLBACK
#undef WINGDIAPI
#undef INVTRO_GL_OWN_MACROS
#endif
