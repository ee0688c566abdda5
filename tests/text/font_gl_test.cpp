// The font's display lists and the text drawn through GL, read back with
// GL's feedback mode, and the state the text pass leaves.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/embedded.h"
#include "platform/offscreen/offscreen_control.h"
#include "platform/platform.h"
#include "text/font.h"
#include "text/pages.h"
#include "text/text_line.h"

namespace {

// The context and the font are made once for the whole suite, the context first because display
// lists can only be built in a current one. The tests therefore share GL's state, and each sets
// the matrices or switches that its checks depend on.
class Font : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        platform::createCurrentGlContext(nullptr);
        buildFont();
    }
};

struct Vertex {
    float x, y;  // window coordinates
};

// The line vertices that GL produces for what `draw` issues.
template <typename Draw>
std::vector<Vertex> feedbackLines(Draw draw) {
    std::vector<GLfloat> buffer(1 << 16);
    // GL accepts a feedback buffer only while it is not in feedback mode, so this has to come
    // before the switch.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_2D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode returns the number of floats written, or a negative number if the
    // buffer was too small; the loop then does not run and the result is empty.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Vertex> vertices;
    // A line takes five floats: its token, then x and y of both ends. The token is read with i++,
    // the four coordinates are skipped at the end of the pass.
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        EXPECT_TRUE(token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) << token;
        vertices.push_back({buffer[i], buffer[i + 1]});
        vertices.push_back({buffer[i + 2], buffer[i + 3]});
        i += 4;
    }
    return vertices;
}

// With both matrices at identity a list's coordinates go straight to the view, so x from -1 to 1
// covers the 640 columns and y the 480 rows.
void identity() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The record of glyph g in the embedded set.
GlyphRecord embeddedGlyph(int32_t g) {
    // Records differ in length, so glyph g is reached only by reading all those before it,
    // starting after the eight header bytes.
    const unsigned char* at = glyphSet + 8;
    GlyphRecord record;
    for (int32_t i = 0; i <= g; ++i) at += readGlyphRecord(at, record);
    return record;
}

TEST_F(Font, HasOneListAndOneExtentPerGlyph) {
    ASSERT_EQ(vectorFont.glyphCount, 68);
    for (int32_t g = 0; g < 68; ++g) {
        EXPECT_TRUE(glIsList(vectorFont.glyphLists[g])) << g;
        if (g > 0) {
            EXPECT_NE(vectorFont.glyphLists[g], vectorFont.glyphLists[g - 1]);
        }
    }
    // The empty glyph has an inverted extent, left of right by a negative width: 1000 and -1000
    // font units, scaled to about 1.43 and -1.43.
    EXPECT_EQ(vectorFont.glyphMetrics[67].left, 1000.0f * 0.0014285714f);
    EXPECT_EQ(vectorFont.glyphMetrics[67].right, -1000.0f * 0.0014285714f);
    const GlyphRecord a = embeddedGlyph(0);
    int8_t lo = 127, hi = -128;
    for (int32_t p = 0; p < a.pointCount; ++p) {
        lo = std::min(lo, a.points[2 * p]);
        hi = std::max(hi, a.points[2 * p]);
    }
    EXPECT_EQ(vectorFont.glyphMetrics[0].left, lo * 0.0014285714f);
    EXPECT_EQ(vectorFont.glyphMetrics[0].right, hi * 0.0014285714f);
}

// Each list draws the glyph's outline edges, upright, 1/700 per font unit.
TEST_F(Font, ListsDrawTheOutlineUpright) {
    identity();
    for (char ch : {'I', 'o', ':'}) {
        const int32_t g = glyphIndex(ch);
        const GlyphRecord record = embeddedGlyph(g);
        OutlineEdge edges[outlineEdgeCapacity];
        const int32_t count = findOutlineEdges(record, edges);
        const std::vector<Vertex> got =
            feedbackLines([&] { glCallList(vectorFont.glyphLists[g]); });
        // Each edge comes back as two vertices, so edge e starts at got[2 * e]. Only that starting
        // vertex is compared with the record.
        ASSERT_EQ(got.size(), 2u * count) << ch;
        for (int32_t e = 0; e < count; ++e) {
            const int8_t* a = record.points + 2 * edges[e].from;
            EXPECT_NEAR(got[2 * e].x, (1 + a[0] * 0.0014285714f) * 320, 1e-3)
                << ch << " edge " << e;
            // Font y grows downwards and GL's upwards, hence the minus: a point at y = -115 lands
            // at (1 + 0.164) * 240, about row 279, above the middle.
            EXPECT_NEAR(got[2 * e].y, (1 - a[1] * 0.0014285714f) * 240, 1e-3)
                << ch << " edge " << e;
        }
    }
    // The empty glyph draws nothing.
    EXPECT_TRUE(feedbackLines([] { glCallList(vectorFont.glyphLists[67]); }).empty());
}

// A drawn line puts each glyph's leftmost point on the pen, the baseline on
// y, and scales by size and stretch, whatever matrices were loaded before.
TEST_F(Font, LinesLandWhereThePenSays) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // If the line were multiplied onto this matrix, the glyph would be moved out of view and no
    // vertices would come back.
    glTranslatef(5, 5, 5);
    // The 2.0 scales both directions and the 1.5 only the height, so the glyph is expected at
    // twice its width and three times its height.
    const TextState look{1, 1, 1, 1, 0.0f, 1.0f, 2.0f, 1.0f, 1.5f};
    const std::vector<Vertex> got =
        feedbackLines([&] { drawTextLine("I", 0.25f, -0.5f, look, look, 0); });
    ASSERT_FALSE(got.empty());
    float left = 1e9f, right = -1e9f, top = -1e9f;
    for (const Vertex& v : got) {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        top = std::max(top, v.y);
    }
    const GlyphMetrics& m = vectorFont.glyphMetrics[glyphIndex('I')];
    const GlyphRecord record = embeddedGlyph(glyphIndex('I'));
    // The highest point has the smallest y in font units, so the search starts from the largest
    // int8_t and goes down.
    int8_t highest = 127;
    for (int32_t p = 0; p < record.pointCount; ++p)
        highest = std::min(highest, record.points[2 * p + 1]);
    // The pen at 0.25 is column 1.25 * 320 = 400. The glyph's own left extent is taken off, so it
    // does not appear in the sum.
    EXPECT_NEAR(left, (1 + 0.25f) * 320, 1e-2);
    EXPECT_NEAR(right, (1 + 0.25f + 2 * (m.right - m.left)) * 320, 1e-2);
    EXPECT_NEAR(top, (1 - 0.5f - 2 * 1.5f * highest * 0.0014285714f) * 240, 1e-2);
}

struct GlState {
    GLboolean blend, depth, texture, lighting;
    GLfloat lineWidth;
};

GlState readState() {
    GlState s;
    s.blend = glIsEnabled(GL_BLEND);
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.texture = glIsEnabled(GL_TEXTURE_2D);
    s.lighting = glIsEnabled(GL_LIGHTING);
    glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
    return s;
}

// Each switch and the line width are the opposite of what the text pass sets, so both a change and
// a missing change show up. Clearing to black means that any lit pixel comes from the drawing that
// follows.
void setUnusualState() {
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glLineWidth(3.0f);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool anyLit(const std::vector<uint8_t>& rgb) {
    return std::any_of(rgb.begin(), rgb.end(), [](uint8_t c) { return c != 0; });
}

TEST_F(Font, PagesOutsideOneToFiveDrawNothingAndTouchNoState) {
    // The values include both neighbours of the valid range, 0 and 6, as well as a negative page
    // and one far outside.
    for (int32_t page : {0, -1, 6, 1000}) {
        setUnusualState();
        drawCurrentPage(page, 1000);
        const GlState s = readState();
        EXPECT_FALSE(s.blend) << page;
        EXPECT_FALSE(s.depth) << page;
        EXPECT_TRUE(s.texture) << page;
        EXPECT_TRUE(s.lighting) << page;
        EXPECT_EQ(s.lineWidth, 3.0f) << page;
        EXPECT_FALSE(anyLit(offscreen::readPixels())) << page;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Font, TextPassSetsItsStateAndDraws) {
    setUnusualState();
    drawCurrentPage(1, 1000);
    const GlState s = readState();
    EXPECT_TRUE(s.blend);
    EXPECT_TRUE(s.depth);  // on again after the text
    EXPECT_FALSE(s.texture);
    EXPECT_FALSE(s.lighting);
    EXPECT_EQ(s.lineWidth, 1.0f);
    EXPECT_TRUE(anyLit(offscreen::readPixels()));

    // Page 1 is empty before its first line starts.
    setUnusualState();
    // The picture drawn at 1000 has just been cleared, so a lit pixel here could only come from
    // this call.
    drawCurrentPage(1, 150);
    EXPECT_FALSE(anyLit(offscreen::readPixels()));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
