// The whole invitation as its viewers read it, in every language: every
// line settled long enough to read, settled lines never crossing and
// inside the picture, the greeted names two or three at a time, and never
// a long wait for the next line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/invitation_length.h"
#include "data/invitation_pages.h"
#include "text/language.h"
#include "text/page_length.h"
#include "tests/text/reading.h"

namespace {

using namespace reading;

constexpr int32_t greetingsPage = 3;
constexpr int32_t greetedNames = 20;
// The space between settled lines, and from the picture's edges.
constexpr float lineGap = 6;
constexpr float sideMargin = 12;
constexpr float topMargin = 24;
constexpr float bottomMargin = 24;

// The whole invitation's pages after the language step of one language;
// the pages and the glyph set are as they were afterwards.
class Invitation : public ::testing::TestWithParam<int32_t> {
  protected:
    void SetUp() override {
        shownBefore = shownPages;
        glyphsBefore = fontGlyphs;
        shownPages = &invitationPages;
        fontGlyphs = {allPagesGlyphSet, allPagesCharset};
        for (int p = 0; p < textPageCount; ++p) {
            const TextPage& page = invitationPages.pages[p];
            saved.emplace_back(page.items, page.items + page.itemCount);
        }
        applyLanguage(GetParam());
    }
    void TearDown() override {
        for (int p = 0; p < textPageCount; ++p)
            std::copy(saved[p].begin(), saved[p].end(), invitationPages.pages[p].items);
        shownPages = shownBefore;
        fontGlyphs = glyphsBefore;
    }
    static const TextPage& page(int p) { return invitationPages.pages[p]; }

    const PageSet* shownBefore = nullptr;
    GlyphSource glyphsBefore{};
    std::vector<std::vector<TextItem>> saved;
};

std::string where(int p, int32_t i) {
    return "page " + std::to_string(p + 1) + " item " + std::to_string(i);
}

TEST_P(Invitation, EveryLineStaysSettledLongEnoughToRead) {
    for (int p = 1; p < textPageCount; ++p) {
        for (int32_t i = 0; i < page(p).itemCount; ++i) {
            const TextItem& item = page(p).items[i];
            if (item.endTime <= item.settleTime) continue;  // a line leaving
            const bool greeting = p == greetingsPage && i < 2 * greetedNames;
            const float least = greeting ? 2.0f * ticksPerSecond : 1.5f * ticksPerSecond;
            EXPECT_GE(item.endTime - item.settleTime, least) << where(p, i);
        }
    }
}

TEST_P(Invitation, SettledLinesStandApartInsideThePicture) {
    const GlyphExtents glyphs;
    for (int p = 0; p < textPageCount; ++p) {
        const int32_t count = page(p).itemCount;
        std::vector<Box> boxes;
        for (int32_t i = 0; i < count; ++i) boxes.push_back(settledBox(page(p).items[i], glyphs));
        std::vector<bool> everSettled(count);
        // Every pair of lines settled at the same time, once.
        std::vector<std::vector<bool>> checked(count, std::vector<bool>(count));
        for (int32_t t = 0; t < pageLength(page(p)); ++t) {
            std::vector<int32_t> settled;
            for (int32_t i = 0; i < count; ++i) {
                if (settledAt(page(p).items[i], static_cast<float>(t))) settled.push_back(i);
            }
            for (size_t a = 0; a < settled.size(); ++a) {
                everSettled[settled[a]] = true;
                for (size_t b = a + 1; b < settled.size(); ++b) {
                    const int32_t i = settled[a], j = settled[b];
                    if (checked[i][j]) continue;
                    checked[i][j] = true;
                    EXPECT_GE(gapBetween(boxes[i], boxes[j]), lineGap)
                        << where(p, i) << " and item " << j << " at tick " << t;
                }
            }
        }
        for (int32_t i = 0; i < count; ++i) {
            if (!everSettled[i]) continue;
            const Box& box = boxes[i];
            EXPECT_GE(box.left, sideMargin) << where(p, i);
            EXPECT_LE(box.right, pictureWidth - sideMargin) << where(p, i);
            EXPECT_GE(box.top, topMargin) << where(p, i);
            EXPECT_LE(box.bottom, pictureHeight - bottomMargin) << where(p, i);
        }
    }
}

TEST_P(Invitation, GreetedNamesComeTwoOrThreeAtATimeUnderTheHeading) {
    const TextPage& greetings = page(greetingsPage);
    const TextItem& heading = greetings.items[greetings.itemCount - 2];
    const TextItem& first = greetings.items[0];
    EXPECT_TRUE(settledAt(heading, first.settleTime)) << "the heading has gone";
    // From the second name's arrival to the last name's, two or three
    // names stand settled at every tick.
    const float from = greetings.items[2].settleTime;
    const float to = greetings.items[2 * (greetedNames - 1)].settleTime;
    int32_t fewest = greetedNames, most = 0;
    for (float t = from; t < to; ++t) {
        int32_t settled = 0;
        for (int32_t m = 0; m < greetedNames; ++m) {
            if (settledAt(greetings.items[2 * m], t)) ++settled;
        }
        fewest = std::min(fewest, settled);
        most = std::max(most, settled);
    }
    EXPECT_GE(fewest, 2);
    EXPECT_LE(most, 3);
}

// Over the run, page after page, the longest wait and all the time
// together with no settled line on the screen.
TEST_P(Invitation, NeverLeavesTheScreenLongWithoutALine) {
    int32_t longest = 0, run = 0, total = 0, ticks = 0, longestEnd = 0;
    for (int p = 0; p < textPageCount; ++p) {
        for (int32_t t = 0; t < pageLength(page(p)); ++t, ++ticks) {
            bool any = false;
            for (int32_t i = 0; i < page(p).itemCount && !any; ++i)
                any = settledAt(page(p).items[i], static_cast<float>(t));
            run = any ? 0 : run + 1;
            total += any ? 0 : 1;
            if (run > longest) {
                longest = run;
                longestEnd = ticks;
            }
        }
    }
    EXPECT_EQ(ticks, invitationTicks);
    EXPECT_LE(longest, 3 * ticksPerSecond) << "ending at tick " << longestEnd;
    EXPECT_LT(total, 25 * ticksPerSecond);
    std::printf("language %d: longest wait %d ticks (%.2f s), %d ticks (%.1f s) in all\n",
                GetParam(), longest, longest / 70.0, total, total / 70.0);
}

INSTANTIATE_TEST_SUITE_P(Languages, Invitation, ::testing::Values(0, 1, 2));

}  // namespace
