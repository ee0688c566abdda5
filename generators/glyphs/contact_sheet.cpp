// glyph-contact-sheet: draws every glyph of the font, built from the
// embedded glyph set, in a 12 x 6 grid on the offscreen context and writes
// the picture as a PNG, so the letters can be looked at.
//
//   glyph-contact-sheet OUT.png
#include "platform/gl.h"
#include <cstdio>
#include <string>
#include <vector>

#include "platform/offscreen/offscreen_control.h"
#include "platform/platform.h"
#include "text/font.h"
#include "text/text_line.h"
#include "tools/common/png_file.h"

namespace {

constexpr int32_t width = 640;
constexpr int32_t height = 480;
constexpr int32_t columns = 12;
constexpr int32_t rows = 6;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: glyph-contact-sheet OUT.png\n", stderr);
        return 2;
    }
    platform::createCurrentGlContext(nullptr);
    buildFont();

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    // One font unit is as tall as it is wide: a y unit of the window is
    // 240 pixels, an x unit 320.
    const TextState look{1, 1, 1, 1, 0, 1, 0.75f, 1.0f, 320.0f / 240.0f};
    const float cellWidth = 2.0f / columns;
    const float cellHeight = 2.0f / rows;
    for (int32_t g = 0; fontCharset[g] != 0; ++g) {
        const int32_t column = g % columns;
        const int32_t row = g / columns;
        const GlyphMetrics& m = vectorFont.glyphMetrics[g];
        // Centred in its cell, the baseline a third of the way up.
        const float x = -1.0f + (column + 0.5f) * cellWidth - look.size * (m.left + m.right) * 0.5f;
        const float y = 1.0f - (row + 1) * cellHeight + cellHeight / 3;
        drawGlyph(g, x, y, look);
    }
    glFinish();
    std::string reason;
    if (!writeRgbPng(argv[1], width, height, offscreen::readPixels().data(), reason)) {
        std::fprintf(stderr, "glyph-contact-sheet: %s\n", reason.c_str());
        return 1;
    }
    return 0;
}
