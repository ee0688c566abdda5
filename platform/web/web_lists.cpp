// Display lists for the GL emulation, which has none: a list is the record
// of the immediate-mode calls made while it was compiled, and calling it
// makes those calls again. The recorder knows the calls the intro's lists
// hold (colours, begin and end, vertices, normals, texture coordinates);
// any other call inside a list goes to GL at once, as it did when compiled.
#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "platform/web/web_gl.h"

// The emulation's own entry points, under the names the macros replace.
#undef glBegin
#undef glEnd
#undef glVertex2f
#undef glVertex3f
#undef glVertex3fv
#undef glColor4f
#undef glColor3fv
#undef glNormal3fv
#undef glTexCoord2fv
#undef glShadeModel
#undef glDisableClientState

namespace {

enum class Op : uint8_t { begin, end, vertex2, vertex3, colour4, colour3, normal3, texCoord2 };

struct Call {
    Op op;
    GLenum mode;
    GLfloat v[4];
};

using List = std::vector<Call>;

std::vector<List> lists{List{}};  // list 0 is no list
GLuint compiling = 0;
bool executeToo = false;

// True when the call is to be made now: outside a list, or in a list
// compiled with GL_COMPILE_AND_EXECUTE.
bool recorded(const Call& call) {
    if (compiling == 0) return true;
    lists[compiling].push_back(call);
    return executeToo;
}

void make(const Call& call) {
    switch (call.op) {
        case Op::begin:
            glBegin(call.mode);
            break;
        case Op::end:
            glEnd();
            break;
        case Op::vertex2:
            glVertex2f(call.v[0], call.v[1]);
            break;
        case Op::vertex3:
            glVertex3f(call.v[0], call.v[1], call.v[2]);
            break;
        case Op::colour4:
            glColor4f(call.v[0], call.v[1], call.v[2], call.v[3]);
            break;
        case Op::colour3:
            glColor3fv(call.v);
            break;
        case Op::normal3:
            glNormal3fv(call.v);
            break;
        case Op::texCoord2:
            glTexCoord2fv(call.v);
            break;
    }
}

void take(const Call& call) {
    if (recorded(call)) make(call);
}

}  // namespace

extern "C" {

GLuint glGenLists(GLsizei range) {
    if (range <= 0) return 0;
    const GLuint first = static_cast<GLuint>(lists.size());
    lists.resize(lists.size() + static_cast<size_t>(range));
    return first;
}

void glNewList(GLuint list, GLenum mode) {
    if (compiling != 0 || list == 0 || list >= lists.size()) return;
    lists[list].clear();
    compiling = list;
    executeToo = mode == GL_COMPILE_AND_EXECUTE;
}

void glEndList(void) { compiling = 0; }

void glCallList(GLuint list) {
    if (list == 0 || list >= lists.size()) return;
    for (const Call& call : lists[list]) make(call);
}

GLboolean glIsList(GLuint list) { return list != 0 && list < lists.size() ? GL_TRUE : GL_FALSE; }

void glDeleteLists(GLuint list, GLsizei range) {
    for (GLsizei i = 0; i < range; ++i) {
        if (list + i != 0 && list + i < lists.size()) List{}.swap(lists[list + i]);
    }
}

void webglBegin(GLenum mode) { take({Op::begin, mode, {}}); }
void webglEnd(void) { take({Op::end, 0, {}}); }
void webglVertex2f(GLfloat x, GLfloat y) { take({Op::vertex2, 0, {x, y}}); }
void webglVertex3f(GLfloat x, GLfloat y, GLfloat z) { take({Op::vertex3, 0, {x, y, z}}); }
void webglVertex3fv(const GLfloat* v) { take({Op::vertex3, 0, {v[0], v[1], v[2]}}); }
void webglColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    take({Op::colour4, 0, {r, g, b, a}});
}
void webglColor3fv(const GLfloat* v) { take({Op::colour3, 0, {v[0], v[1], v[2]}}); }
void webglNormal3fv(const GLfloat* v) { take({Op::normal3, 0, {v[0], v[1], v[2]}}); }
void webglTexCoord2fv(const GLfloat* v) { take({Op::texCoord2, 0, {v[0], v[1]}}); }

// WebGL has no flat shading; the intro's lines and glyphs are one colour
// each, so smooth shading draws them the same.
void webglShadeModel(GLenum) {}

// WebGL has no edge-flag or colour-index arrays to switch off.
void webglDisableClientState(GLenum array) {
    if (array == GL_EDGE_FLAG_ARRAY || array == GL_INDEX_ARRAY) return;
    glDisableClientState(array);
}

}  // extern "C"
