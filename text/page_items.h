// Shorthands the page tables write their items with: looks, alignments,
// items with one look along the line, items that stay in place, and the
// joining of a set's pages into one table of records.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "text/pages.h"

namespace page_items {

// A white look: size, horizontal and vertical stretch, with the usual
// spacing and advance unless given.
constexpr TextState look(float size, float stretchX, float stretchY, float spacing = 0.025f,
                         float advanceScale = 1.0f, float alpha = 1.0f) {
    return TextState{1.0f, 1.0f, 1.0f, alpha, spacing, advanceScale, size, stretchX, stretchY};
}

// The settled look of most lines.
constexpr TextState settled = look(0.7f, 1.0f, 1.6f);
// A line folded to nothing.
constexpr TextState folded = look(0.7f, 0.0f, 0.0f);

constexpr int32_t left = 0;
constexpr int32_t centred = alignCentre;
constexpr int32_t right = alignRight;

// An item whose line has one look along its length.
constexpr TextItem line(int32_t flags, float start, float settle, float end, const char* text,
                        TextState from, TextState to, float fromX, float toX, float fromY,
                        float toY) {
    return TextItem{flags, start, settle, end, text, from, from, to, to, fromX, toX, fromY, toY};
}

// An item that does not move.
constexpr TextItem still(int32_t flags, float start, float settle, float end, const char* text,
                         TextState from, TextState to, float x, float y) {
    return line(flags, start, settle, end, text, from, to, x, x, y, y);
}

// The five pages one after another, as the records keep them.
template <size_t... Counts>
constexpr std::array<TextItem, (Counts + ...)> joinPages(const TextItem (&... pages)[Counts]) {
    std::array<TextItem, (Counts + ...)> all{};
    size_t next = 0;
    ((std::copy(pages, pages + Counts, all.begin() + next), next += Counts), ...);
    return all;
}

}  // namespace page_items
