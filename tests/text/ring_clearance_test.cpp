// The lines that say when and where the event is, and its address, drawn
// alone and set against the rings drawn alone at the same ticks, as the
// whole invitation shows them: hardly a pixel of theirs on a ring line.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "data/embedded.h"
#include "data/invitation_pages.h"
#include "platform/gl.h"
#include "platform/offscreen/offscreen_control.h"
#include "shell/intro.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "shell/window.h"
#include "text/font.h"
#include "text/language.h"
#include "text/page_length.h"
#include "text/pages.h"

namespace {

class RingClearance : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        offscreen::reset();
        settings = {0, 0, 0, 0, 0, 1};
        fontGlyphs = {allPagesGlyphSet, allPagesCharset};
        shownPages = &invitationPages;
        for (int p = 0; p < textPageCount; ++p) {
            const TextPage& page = invitationPages.pages[p];
            saved().emplace_back(page.items, page.items + page.itemCount);
        }
        static int instance;
        startupPicture(&instance);
    }
    static void TearDownTestSuite() {
        releaseAssets();
        restorePages();
        shownPages = &introPages;
        fontGlyphs = {glyphSet, fontCharset};
    }
    static std::vector<std::vector<TextItem>>& saved() {
        static std::vector<std::vector<TextItem>> items;
        return items;
    }
    static void restorePages() {
        for (int p = 0; p < textPageCount; ++p)
            std::copy(saved()[p].begin(), saved()[p].end(), invitationPages.pages[p].items);
    }
};

// The run's tick at which page p (from 0) starts.
int32_t pageStart(int p) {
    int32_t start = 0;
    for (int q = 0; q < p; ++q) start += pageLength(invitationPages.pages[q]);
    return start;
}

// The pixels that are lit, picture-wide, and with `reach` 1 those next to
// one as well (a letter's line one pixel from a ring's runs into it).
std::vector<bool> lit(const std::vector<uint8_t>& rgb, int reach = 0) {
    constexpr int width = 640, height = 480;
    std::vector<bool> on(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t k = static_cast<size_t>(3 * (y * width + x));
            if (rgb[k] == 0 && rgb[k + 1] == 0 && rgb[k + 2] == 0) continue;
            for (int dy = -reach; dy <= reach; ++dy) {
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && u < width && v >= 0 && v < height) on[v * width + u] = true;
                }
            }
        }
    }
    return on;
}

// Of the item's lit pixels over its settled ticks (every tenth), the share
// that lie on a ring line or next to one.
double shareOnRings(int p, int32_t i) {
    const TextItem& item = invitationPages.pages[p].items[i];
    int64_t textPixels = 0, onRings = 0;
    for (float t = item.settleTime; t < item.endTime; t += 10) {
        currentPage = 1;
        tickClock.totalTicks = pageStart(p) + static_cast<int32_t>(t);
        tickClock.pageTicks = tickClock.totalTicks;
        drawFrame(mainDeviceContext, 0);
        const std::vector<bool> rings = lit(offscreen::readPixels(), 1);

        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        TextItem alone = item;
        drawTextPage(TextPage{1, &alone}, t);
        const std::vector<bool> text = lit(offscreen::readPixels());
        for (size_t k = 0; k < text.size(); ++k) {
            textPixels += text[k] ? 1 : 0;
            onRings += text[k] && rings[k] ? 1 : 0;
        }
    }
    EXPECT_GT(textPixels, 0);
    return textPixels > 0 ? static_cast<double>(onRings) / static_cast<double>(textPixels) : 1;
}

TEST_F(RingClearance, WhenWhereAndTheAddressStandClearOfTheRings) {
    // Page 2's dates, year and place; page 4's address.
    const struct {
        int page;
        int32_t item;
    } lines[] = {{1, 0}, {1, 2}, {1, 4}, {3, 40}};
    for (int32_t language : {0, 1, 2}) {
        restorePages();
        applyLanguage(language);
        for (const auto& line : lines) {
            const double share = shareOnRings(line.page, line.item);
            std::printf("language %d page %d item %d (%s): %.2f %% on ring lines\n", language,
                        line.page + 1, line.item,
                        invitationPages.pages[line.page].items[line.item].text, 100 * share);
            EXPECT_LE(share, 0.02)
                << "language " << language << " page " << line.page + 1 << " item " << line.item;
        }
    }
}

}  // namespace
