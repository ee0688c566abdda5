// Page lengths, and the whole invitation's length that the song is made for.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "data/invitation_length.h"
#include "data/text_pages.h"
#include "text/language.h"
#include "text/page_length.h"

namespace {

// The start is there only to make a plausible item; the tests vary the settle and end times.
TextItem ending(float settle, float end) {
    TextItem item{};
    item.text = "A";
    item.startTime = settle - 50;
    item.settleTime = settle;
    item.endTime = end;
    return item;
}

TEST(PageLength, IsTheLatestEndAndIgnoresMinusOne) {
    TextItem items[] = {ending(100, 400), ending(2504, -1), ending(300, 350.5f)};
    // The second item settles at 2504, yet its end of -1 keeps it out, so the length is 400.
    EXPECT_EQ(pageLength(TextPage{3, items}), 400);
    EXPECT_EQ(pageLength(TextPage{1, items + 1}), 0);
    // A fractional end rounds up: at tick 350 the line still shows, so ticks 0 to 350 are needed,
    // 351 in all.
    EXPECT_EQ(pageLength(TextPage{1, items + 2}), 351);
    EXPECT_EQ(pageLength(TextPage{0, items}), 0);
}

// The embedded pages in every language: the same lengths, adding up to the
// figure the song generator reads.
TEST(PageLength, EmbeddedPagesAddUpToTheInvitationInEveryLanguage) {
    std::vector<std::vector<TextItem>> saved;
    for (const TextPage& page : textPages)
        saved.emplace_back(page.items, page.items + page.itemCount);
    std::vector<int32_t> first;
    for (int32_t language : {0, 1, 2}) {
        // Each language must start from the keys, since the one before has replaced them.
        for (int p = 0; p < textPageCount; ++p)
            std::copy(saved[p].begin(), saved[p].end(), textPages[p].items);
        applyLanguage(language);
        std::vector<int32_t> lengths;
        for (const TextPage& page : textPages) lengths.push_back(pageLength(page));
        // The first language's lengths become the measure for the others.
        if (first.empty()) first = lengths;
        EXPECT_EQ(lengths, first) << "language " << language;
        EXPECT_EQ(std::accumulate(lengths.begin(), lengths.end(), 0), invitationTicks)
            << "language " << language;
    }
    // The pages are shared by all tests in the program. The expectations above do not stop the
    // test, so this runs even when one fails.
    for (int p = 0; p < textPageCount; ++p)
        std::copy(saved[p].begin(), saved[p].end(), textPages[p].items);
}

}  // namespace
