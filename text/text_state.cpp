/*
 * Blends two looks field by field, in double precision with one rounding to float per field.
 */
#include "text/text_state.h"

namespace {

// t is not clamped, so values outside 0 to 1 extrapolate. From 0.2 to 0.6 at t = 0.25 the result
// is 0.3.
float lerp(float a, float b, float t) {
    return static_cast<float>(static_cast<double>(a) +
                              (static_cast<double>(b) - static_cast<double>(a)) * t);
}

}  // namespace

void lerpTextState(const TextState& a, const TextState& b, float t, TextState& out) {
    out.red = lerp(a.red, b.red, t);
    out.green = lerp(a.green, b.green, t);
    out.blue = lerp(a.blue, b.blue, t);
    out.alpha = lerp(a.alpha, b.alpha, t);
    out.spacing = lerp(a.spacing, b.spacing, t);
    out.advanceScale = lerp(a.advanceScale, b.advanceScale, t);
    out.size = lerp(a.size, b.size, t);
    out.stretchX = lerp(a.stretchX, b.stretchX, t);
    out.stretchY = lerp(a.stretchY, b.stretchY, t);
}
