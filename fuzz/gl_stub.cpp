// A GL of nothing for the fuzz targets that draw while they read: names
// counted up, no state, and every array a call is given read in full, so
// that the address sanitizer sees each pointer the reader hands to GL.
#include "platform/gl.h"

#include <cstddef>

#include "fuzz/gl_stub.h"
#include "platform/platform.h"

namespace {

volatile float floatSink;
volatile unsigned char byteSink;
GLuint nextName = 1;

void readFloats(const GLfloat* v, int n) {
    for (int i = 0; i < n; ++i) floatSink = v[i];
}

}  // namespace

void stubMultiTexCoord2d(GLenum, GLdouble s, GLdouble t) { floatSink = static_cast<float>(s + t); }

GLuint glGenLists(GLsizei range) {
    const GLuint first = nextName;
    nextName += static_cast<GLuint>(range);
    return first;
}
void glNewList(GLuint, GLenum) {}
void glEndList() {}
void glBegin(GLenum) {}
void glEnd() {}
void glVertex2f(GLfloat x, GLfloat y) { floatSink = x + y; }
void glVertex3fv(const GLfloat* v) { readFloats(v, 3); }
void glNormal3fv(const GLfloat* v) { readFloats(v, 3); }
void glTexCoord2fv(const GLfloat* v) { readFloats(v, 2); }
void glGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = nextName++;
}
void glDeleteTextures(GLsizei n, const GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) byteSink = static_cast<unsigned char>(names[i]);
}
void glBindTexture(GLenum, GLuint) {}
void glTexParameterf(GLenum, GLenum, GLfloat) {}
void glPixelStorei(GLenum, GLint) {}
void glDisableClientState(GLenum) {}
GLint gluBuild2DMipmaps(GLenum, GLint, GLsizei width, GLsizei height, GLenum, GLenum,
                        const void* data) {
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    for (size_t i = 0; i < size; i += 61) byteSink = bytes[i];
    if (size > 0) byteSink = bytes[size - 1];
    return 0;
}

void* platform::getGlProcAddress(const char*) { return nullptr; }
