// The GL 1.1 that the web build's drawing code calls: emscripten's legacy
// emulation over WebGL, with what it lacks supplied by this backend.
// Display lists are recorded and replayed here (web_lists.cpp): the calls
// a list may hold are routed through the recorder, which passes them on to
// the emulation when no list is being compiled. gluBuild2DMipmaps and the
// GL state calls that the emulation only warns about are here too.
// Included by platform/gl.h after the GL headers, in the web build only.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void webglBegin(GLenum mode);
void webglEnd(void);
void webglVertex2f(GLfloat x, GLfloat y);
void webglVertex3f(GLfloat x, GLfloat y, GLfloat z);
void webglVertex3fv(const GLfloat* v);
void webglColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webglColor3fv(const GLfloat* v);
void webglNormal3fv(const GLfloat* v);
void webglTexCoord2fv(const GLfloat* v);
void webglShadeModel(GLenum mode);
void webglDisableClientState(GLenum array);

#ifdef __cplusplus
}
#endif

#define glBegin webglBegin
#define glEnd webglEnd
#define glVertex2f webglVertex2f
#define glVertex3f webglVertex3f
#define glVertex3fv webglVertex3fv
#define glColor4f webglColor4f
#define glColor3fv webglColor3fv
#define glNormal3fv webglNormal3fv
#define glTexCoord2fv webglTexCoord2fv
#define glShadeModel webglShadeModel
#define glDisableClientState webglDisableClientState
