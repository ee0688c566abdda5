// Text items over time, and the embedded pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/text_pages.h"
#include "text/pages.h"

namespace {

// A look with its first four fields held at 1. The defaults are the spacing and advance scale that
// most rows below share, so a row names them only where it differs.
constexpr TextState look(float size, float stretchX, float stretchY, float spacing = 0.025f,
                         float advanceScale = 1.0f) {
    return TextState{1, 1, 1, 1, spacing, advanceScale, size, stretchX, stretchY};
}

// Compares bytes, with no tolerance: even 0 and -0 differ. It therefore suits looks that must be
// taken over exactly, while blended values are checked field by field.
bool same(const TextState& a, const TextState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// An item that moves and changes both ends of its look.
TextItem moving(int32_t flags, float start, float settle, float end) {
    // The order is flags, the three times, text, the from looks of the line's start and end, the
    // to looks of both, then fromX, toX, fromY and toY. The two ends have different looks so that
    // mixing them up would show.
    return TextItem{flags,
                    start,
                    settle,
                    end,
                    "Ai",
                    look(0.5f, 10, 16),
                    look(0.5f, 100, 160),
                    look(1.0f, 1, 2),
                    look(2.0f, 1, 2),
                    -1.0f,
                    0.5f,
                    0.25f,
                    -0.75f};
}

TEST(TextItem, FollowsItsTimes) {
    const TextItem item = moving(alignCentre, 100, 200, 300);
    TextLine line;
    // The start time itself is included: nothing shows at 99.99, and at 100 the line stands
    // exactly in its from state.
    EXPECT_FALSE(textItemLine(item, 99.99f, line));

    ASSERT_TRUE(textItemLine(item, 100, line));  // from looks and position
    EXPECT_TRUE(same(line.startState, item.fromStart));
    EXPECT_TRUE(same(line.endState, item.fromEnd));
    EXPECT_EQ(line.x, -1.0f);
    EXPECT_EQ(line.y, 0.25f);
    EXPECT_EQ(line.flags, alignCentre);
    EXPECT_STREQ(line.text, "Ai");

    // The blend is linear, and each end of the line has its own. At one half, the start's size
    // goes from 0.5 to 1 and gives 0.75, the end's stretchX from 100 to 1 gives 50.5, and x from
    // -1 to 0.5 gives -0.25.
    ASSERT_TRUE(textItemLine(item, 150, line));  // half way
    EXPECT_FLOAT_EQ(line.startState.size, 0.75f);
    EXPECT_FLOAT_EQ(line.endState.stretchX, 50.5f);
    EXPECT_FLOAT_EQ(line.endState.size, 1.25f);
    EXPECT_FLOAT_EQ(line.x, -0.25f);
    EXPECT_FLOAT_EQ(line.y, -0.25f);

    // From here on the to state must hold exactly, with no rounding left over from the blend.
    ASSERT_TRUE(textItemLine(item, 200, line));  // settled
    EXPECT_TRUE(same(line.startState, item.toStart));
    EXPECT_TRUE(same(line.endState, item.toEnd));
    EXPECT_EQ(line.x, 0.5f);
    EXPECT_EQ(line.y, -0.75f);

    EXPECT_TRUE(textItemLine(item, 299.99f, line));
    // The end is excluded, so an item that starts at 300 can take over from this one without both
    // showing.
    EXPECT_FALSE(textItemLine(item, 300, line));  // gone at endTime
}

TEST(TextItem, HoldAfterEndKeepsTheSettledLine) {
    const TextItem item = moving(holdAfterEnd, 100, 200, 300);
    TextLine line;
    // The flag lifts only the end; the start still applies.
    EXPECT_FALSE(textItemLine(item, 50, line));
    for (float t : {300.0f, 1e6f}) {
        ASSERT_TRUE(textItemLine(item, t, line)) << t;
        EXPECT_TRUE(same(line.startState, item.toStart));
        EXPECT_EQ(line.x, 0.5f);
    }
}

TEST(TextItem, EndNotAfterSettleShowsOnlyTheTransition) {
    // 200 is an end equal to the settle time, and -1 is one before the item even starts. Neither
    // cuts the transition short: the line shows until just before 200 and is gone at 200.
    for (float end : {200.0f, -1.0f}) {
        const TextItem item = moving(0, 100, 200, end);
        TextLine line;
        EXPECT_TRUE(textItemLine(item, 199.5f, line)) << end;
        EXPECT_FALSE(textItemLine(item, 200, line)) << end;
    }
}

// The pages as the intro carries them, before any language is applied.
TEST(TextPages, HaveTheirItemsAndAlignment) {
    // The 44 items of the fourth page are two for each of the 20 greeted names, and four more.
    const int32_t counts[] = {6, 33, 19, 44, 8};
    for (int p = 0; p < textPageCount; ++p) {
        const TextPage& page = textPages[p];
        // Stops here on a wrong count, since the checks after it rely on fixed item numbers.
        ASSERT_EQ(page.itemCount, counts[p]) << "page " << p + 1;
        for (int32_t i = 0; i < page.itemCount; ++i) {
            const TextItem& item = page.items[i];
            EXPECT_GT(item.settleTime, item.startTime) << "page " << p + 1 << " item " << i;
            EXPECT_EQ(item.flags & (holdAfterEnd | alignRight), 0)
                << "page " << p + 1 << " item " << i;
            const bool centred = (item.flags & alignCentre) != 0;
            // p counts from 0: the first, third and fourth pages are centred throughout, the
            // second not at all, and the fifth only in items 4 and 5.
            const bool wantCentred = p == 0 || p == 2 || p == 3 || (p == 4 && (i == 4 || i == 5));
            EXPECT_EQ(centred, wantCentred) << "page " << p + 1 << " item " << i;
        }
    }
}

TEST(TextPages, FirstPageIsTheAnnouncement) {
    const TextPage& page = textPages[0];
    // The rows come in pairs, a line arriving and the same line leaving. The arrival ends at 1750,
    // excluded, and the departure starts at 1750, included, so exactly one of them shows at that
    // tick. Each departure ends as it settles, at 1850, and so is only a transition. In the second
    // and third pairs it changes neither look nor place: the line simply stands for 100 more
    // ticks.
    const TextState settled = look(0.7f, 1, 1.6f);
    const struct {
        float start, settle, end;
        TextState from, to;
        float x, y;
    } rows[] = {
        {200, 300, 1750, look(0.7f, 10, 16), look(1.4f, 1, 1.6f), 0.3f, 0.2f},
        {1750, 1850, 1850, look(1.4f, 1, 1.6f), look(0.7f, 0, 1.6f), 0.3f, 0.2f},
        {500, 600, 1750, look(0.7f, 0, 0), settled, 0.3f, -0.2f},
        {1750, 1850, 1850, settled, settled, 0.3f, -0.2f},
        {800, 900, 1750, look(0.7f, 0, 0), settled, 0.0f, -0.8f},
        {1750, 1850, 1850, settled, settled, 0.0f, -0.8f},
    };
    for (int i = 0; i < 6; ++i) {
        const TextItem& item = page.items[i];
        const auto& row = rows[i];
        EXPECT_EQ(item.flags, alignCentre) << i;
        EXPECT_EQ(item.startTime, row.start) << i;
        EXPECT_EQ(item.settleTime, row.settle) << i;
        EXPECT_EQ(item.endTime, row.end) << i;
        // Both ends of the line share one look, so one column per state is enough.
        EXPECT_TRUE(same(item.fromStart, row.from) && same(item.fromEnd, row.from)) << i;
        EXPECT_TRUE(same(item.toStart, row.to) && same(item.toEnd, row.to)) << i;
        // These lines change their look without moving, hence a single x and y in each row.
        EXPECT_EQ(item.fromX, row.x) << i;
        EXPECT_EQ(item.toX, row.x) << i;
        EXPECT_EQ(item.fromY, row.y) << i;
        EXPECT_EQ(item.toY, row.y) << i;
    }
    EXPECT_STREQ(page.items[0].text, "korvane");
    EXPECT_STREQ(page.items[1].text, "korvane");
    // Still the key; the language step puts the real text in its place.
    EXPECT_STREQ(page.items[2].text, "t");
    EXPECT_STREQ(page.items[3].text, "t");
    // Only the length and a space are checked here, and that both items of the pair carry the same
    // text.
    const std::string title = page.items[4].text;
    EXPECT_EQ(title.size(), 24u);
    EXPECT_NE(title.find(' '), std::string::npos);
    EXPECT_EQ(title, page.items[5].text);

    // Nothing shows before tick 200 or from tick 1850 on.
    for (float t : {0.0f, 199.99f, 1850.0f, 1999.0f}) {
        for (int i = 0; i < 6; ++i) {
            TextLine line;
            EXPECT_FALSE(textItemLine(page.items[i], t, line)) << "tick " << t << " item " << i;
        }
    }
}

TEST(TextPages, OtherPagesKeepTheirTellingRows) {
    const TextState settled = look(0.7f, 1, 1.6f);
    // Pages count from 1 in these rows and items from 0. A null text means the text is not
    // compared. One column stands for both to looks, while the from looks have their own because
    // the ends can differ, as in the first row.
    const struct {
        int page, item, flags;
        float start, settle, end;
        const char* text;
        TextState fromStart, fromEnd, to;
        float fromX, toX, fromY, toY;
    } rows[] = {
        {2, 0, 0, 200, 300, 1000, "a", look(0.7f, 10, 16), look(0.7f, 100, 160), settled, -0.9f,
         -0.9f, 0.3f, 0.3f},
        {3, 0, 4, 100, 200, 1300, "n", look(0.49f, 1, 1.6f, 0.5f), look(0.49f, 1, 1.6f, 0.5f),
         look(0.49f, 1, 1.6f), 0, 0, 0.7f, 0.7f},
        {3, 1, 4, 1300, 1400, 1400, "n", look(0.49f, 1, 1.6f), look(0.49f, 1, 1.6f),
         look(0.49f, 1, 1.6f), 0, 0, 0.7f, -1.5f},
        {3, 15, 4, 1450, 1600, 1800, nullptr, look(0.7f, 100, 160), look(0.7f, 100, 160),
         look(1.4f, 1, 1.6f), 0, 0, -10, -0.3f},
        {5, 6, 0, 1300, 1400, 1900, nullptr, look(0.7f, 10, 16), look(0.7f, 10, 16), settled, -1.2f,
         -0.85f, -0.8f, -0.8f},
    };
    for (const auto& row : rows) {
        const TextItem& item = textPages[row.page - 1].items[row.item];
        const std::string where =
            "page " + std::to_string(row.page) + " item " + std::to_string(row.item);
        EXPECT_EQ(item.flags, row.flags) << where;
        EXPECT_EQ(item.startTime, row.start) << where;
        EXPECT_EQ(item.settleTime, row.settle) << where;
        EXPECT_EQ(item.endTime, row.end) << where;
        // EXPECT_STREQ counts null and a real string as different, so a row without a text has to
        // skip it.
        if (row.text != nullptr) {
            EXPECT_STREQ(item.text, row.text) << where;
        }
        EXPECT_TRUE(same(item.fromStart, row.fromStart)) << where;
        EXPECT_TRUE(same(item.fromEnd, row.fromEnd)) << where;
        EXPECT_TRUE(same(item.toStart, row.to) && same(item.toEnd, row.to)) << where;
        EXPECT_EQ(item.fromX, row.fromX) << where;
        EXPECT_EQ(item.toX, row.toX) << where;
        EXPECT_EQ(item.fromY, row.fromY) << where;
        EXPECT_EQ(item.toY, row.toY) << where;
    }
    // These two texts are checked by length alone.
    EXPECT_EQ(std::strlen(textPages[2].items[15].text), 3u);
    EXPECT_EQ(std::strlen(textPages[2].items[17].text), 6u);

    // The greeted names: two items each, at x 0, cycling through five heights.
    const float heights[] = {0.7f, 0.3f, -0.1f, -0.5f, -0.9f};
    const TextPage& greetings = textPages[3];
    for (int m = 0; m < 20; ++m) {
        // Name 7, for example, has items 14 and 15 and height 7 % 5 = 2, which is -0.1. Name 5
        // comes back to the height of name 0, which is free by then: after the language step name
        // 0 is gone at 1231 and name 5 starts at 1365.
        const TextItem& in = greetings.items[2 * m];
        const TextItem& out = greetings.items[2 * m + 1];
        EXPECT_STREQ(in.text, out.text) << m;
        EXPECT_EQ(in.toY, heights[m % 5]) << m;
        EXPECT_EQ(out.toY, heights[m % 5]) << m;
        EXPECT_EQ(in.toX, 0.0f) << m;
        // The name arrives with its advance scale at 20 instead of the usual 1.
        EXPECT_EQ(in.fromStart.advanceScale, 20.0f) << m;
        // With both stretches at 0, the leaving name shrinks to nothing.
        EXPECT_TRUE(same(out.toStart, look(0.7f, 0, 0))) << m;
    }
    // The heading and the address line are keys as well, and so depend on the language step.
    EXPECT_STREQ(greetings.items[42].text, "u");
    EXPECT_STREQ(textPages[4].items[4].text, "s");
}

}  // namespace
