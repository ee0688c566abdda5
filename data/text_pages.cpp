// In the text library (invtro_text), not data/'s: a table of text's records.
// The intro's five text pages. Lines that depend on the language hold a
// one-letter key here; the language step replaces it at start-up and also
// times the greeted names of page 4. Times are page ticks, positions
// normalised window coordinates (the baseline's y).
#include "data/text_pages.h"

#include <cstddef>
#include <iterator>

#include "text/page_items.h"
#include "text/page_records.h"

namespace {

using namespace page_items;

// Page 1: the makers' name, "presents:" and the competition's title.
const char groupName[] = "korvane";
const char competitionTitle[] = "tiny intro coding battle";

constexpr TextItem page1[] = {
    still(centred, 200, 300, 1750, groupName, look(0.7f, 10, 16), look(1.4f, 1, 1.6f), 0.3f, 0.2f),
    still(centred, 1750, 1850, 1850, groupName, look(1.4f, 1, 1.6f), look(0.7f, 0, 1.6f), 0.3f,
          0.2f),
    still(centred, 500, 600, 1750, "t", folded, settled, 0.3f, -0.2f),
    still(centred, 1750, 1850, 1850, "t", settled, settled, 0.3f, -0.2f),
    still(centred, 800, 900, 1750, competitionTitle, folded, settled, 0.0f, -0.8f),
    still(centred, 1750, 1850, 1850, competitionTitle, settled, settled, 0.0f, -0.8f),
};

// Page 2: when and where from tick 200 (so that the page does not open on
// eleven seconds of empty screen), settled for 600 ticks, then three groups
// of features, each under its own "featuring:" heading. Group g runs from
// tick 1100 + 900 g for 900 ticks.
constexpr float groupStart(int g) { return 1100.0f + 900.0f * g; }

#define FEATURE_GROUP(g, first, second, third)                                                     \
    still(left, groupStart(g), groupStart(g) + 100, groupStart(g) + 400, "d",                      \
          look(0.7f, 1, 1.6f, 0.5f), settled, -0.9f, 0.6f),                                        \
        line(left, groupStart(g) + 400, groupStart(g) + 450, groupStart(g) + 800, "d", settled,    \
             settled, -0.9f, -0.9f, 0.6f, 0.7f),                                                   \
        still(left, groupStart(g) + 800, groupStart(g) + 900, groupStart(g) + 900, "d", settled,   \
              look(0.7f, 1, 1.6f, 0.025f, 0.0f), -0.9f, 0.7f),                                     \
        line(left, groupStart(g) + 100, groupStart(g) + 200, groupStart(g) + 800, first,           \
             look(0.7f, 10, 16), settled, -1.2f, -0.9f, 0.35f, 0.35f),                             \
        still(left, groupStart(g) + 800, groupStart(g) + 900, groupStart(g) + 900, first, settled, \
              folded, -0.9f, 0.35f),                                                               \
        line(left, groupStart(g) + 200, groupStart(g) + 300, groupStart(g) + 800, second,          \
             look(0.7f, 10, 16), settled, -1.2f, -0.9f, 0.05f, 0.05f),                             \
        still(left, groupStart(g) + 800, groupStart(g) + 900, groupStart(g) + 900, second,         \
              settled, folded, -0.9f, 0.05f),                                                      \
        line(left, groupStart(g) + 300, groupStart(g) + 400, groupStart(g) + 800, third,           \
             look(0.7f, 10, 16), settled, -1.2f, -0.9f, -0.25f, -0.25f),                           \
        still(left, groupStart(g) + 800, groupStart(g) + 900, groupStart(g) + 900, third, settled, \
              folded, -0.9f, -0.25f)

constexpr TextItem page2[] = {
    TextItem{left, 200, 300, 1000, "a", look(0.7f, 10, 16), look(0.7f, 100, 160), settled, settled,
             -0.9f, -0.9f, 0.3f, 0.3f},
    still(left, 1000, 1100, 1100, "a", settled, folded, -0.9f, 0.3f),
    still(left, 250, 350, 1000, "b", look(0.7f, 1, 1.6f, 0.5f), settled, -0.9f, 0.0f),
    still(left, 1000, 1100, 1100, "b", settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f), -0.9f, 0.0f),
    line(left, 300, 400, 1000, "c", look(0.7f, 10, 16), settled, -1.2f, -0.9f, -0.3f, -0.3f),
    still(left, 1000, 1100, 1100, "c", settled, folded, -0.9f, -0.3f),
    FEATURE_GROUP(0, "e", "f", "g"),
    FEATURE_GROUP(1, "h", "i", "j"),
    FEATURE_GROUP(2, "k", "l", "m"),
};

#undef FEATURE_GROUP

// Page 3: every kind of computer is welcome, and one sound chip gets
// special attention.
constexpr TextState small = look(0.49f, 1, 1.6f);
const char platforms[] = "spectrum | cpc | msx | c64";
const char soundChip[] = "sid";
const char exclamation[] = "hooray";

constexpr TextItem page3[] = {
    still(centred, 100, 200, 1300, "n", look(0.49f, 1, 1.6f, 0.5f), small, 0.0f, 0.7f),
    line(centred, 1300, 1400, 1400, "n", small, small, 0.0f, 0.0f, 0.7f, -1.5f),
    still(centred, 150, 250, 1300, "o", look(0.49f, 1, 1.6f, 0.5f), small, 0.0f, 0.5f),
    line(centred, 1300, 1400, 1400, "o", small, small, 0.0f, 0.0f, 0.5f, -1.7f),
    // The platform line fades in with a stretch that grows along it, then
    // settles to full opacity.
    TextItem{centred, 300, 400, 400, platforms, look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.0f),
             look(0.49f, 10, 16, 0.025f, 1.0f, 0.0f), look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.5f),
             look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.5f), 0.0f, 0.0f, 0.2f, 0.2f},
    still(centred, 400, 500, 1300, platforms, look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.5f), small, 0.0f,
          0.2f),
    still(centred, 1300, 1400, 1400, platforms, small, look(0.49f, 0, 0), 0.0f, 0.2f),
    still(centred, 500, 600, 1300, "p", look(0.49f, 10, 16), small, 0.0f, 0.0f),
    still(centred, 1300, 1350, 1350, "p", small, look(0.49f, 1, 1.6f, 0.025f, 0.0f), 0.0f, 0.0f),
    still(centred, 600, 700, 1000, "q", look(0.49f, 1, 1.6f, 0.025f, 20.0f), small, 0.0f, -0.3f),
    line(centred, 1000, 1100, 1300, "q", small, small, 0.0f, 0.0f, -0.3f, -0.2f),
    still(centred, 1300, 1400, 1400, "q", small, look(0.49f, 0, 0), 0.0f, -0.2f),
    // The sentence's second half keeps the gap of the lines above it, as
    // both halves move up together (at 0.15 their letters touched).
    still(centred, 700, 800, 1000, "r", look(0.49f, 1, 1.6f, 0.025f, 20.0f), small, 0.0f, -0.5f),
    line(centred, 1000, 1100, 1300, "r", small, small, 0.0f, 0.0f, -0.5f, -0.4f),
    still(centred, 1300, 1400, 1400, "r", small, look(0.49f, 0, 0), 0.0f, -0.4f),
    line(centred, 1450, 1600, 1800, soundChip, look(0.7f, 100, 160), look(1.4f, 1, 1.6f), 0.0f,
         0.0f, -10.0f, -0.3f),
    still(centred, 1800, 1900, 1900, soundChip, look(1.4f, 1, 1.6f), look(1.4f, 0, 0), 0.0f, -0.3f),
    still(centred, 1500, 1600, 1800, exclamation, look(0.7f, 1, 1.6f, 0.025f, 20.0f), settled, 0.0f,
          -0.7f),
    still(centred, 1800, 1900, 1900, exclamation, settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f), 0.0f,
          -0.7f),
};

// Page 4: the greetings. Each name is a pair of items, one flying in and
// one folding away; the language step times them. The table's own times
// only keep the pairs in order.
constexpr float greetingHeight(int m) {
    return m % 5 == 0 ? 0.7f : m % 5 == 1 ? 0.3f : m % 5 == 2 ? -0.1f : m % 5 == 3 ? -0.5f : -0.9f;
}

#define GREETING(m, name)                                                                        \
    still(centred, 200.0f + 67 * (m), 267.0f + 67 * (m), 334.0f + 67 * (m), name,                \
          look(0.7f, 1, 1.6f, 0.025f, 20.0f), settled, 0.0f, greetingHeight(m)),                 \
        still(centred, 334.0f + 67 * (m), 401.0f + 67 * (m), -1.0f, name, settled, folded, 0.0f, \
              greetingHeight(m))

const char eventAddress[] = "www.tinybattle.example";

constexpr TextItem page4[] = {
    GREETING(0, "mirrorfish"),
    GREETING(1, "lowtide"),
    GREETING(2, "paperkite"),
    GREETING(3, "nightjar"),
    GREETING(4, "copperleaf"),
    GREETING(5, "ninefold"),
    GREETING(6, "glowworm"),
    GREETING(7, "tinplate"),
    GREETING(8, "saltmarsh"),
    GREETING(9, "emberline"),
    GREETING(10, "foxglove"),
    GREETING(11, "quietbyte"),
    GREETING(12, "hollowpine"),
    GREETING(13, "bluequarry"),
    GREETING(14, "wireheart"),
    GREETING(15, "dustmoth"),
    GREETING(16, "kelpforest"),
    GREETING(17, "oddsocks"),
    GREETING(18, "pebbledash"),
    GREETING(19, "vantablue"),
    still(centred, 2550, 2650, 3000, eventAddress, look(0.7f, 10, 16), settled, 0.0f, 0.0f),
    still(centred, 3000, 3100, 3100, eventAddress, settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f), 0.0f,
          0.0f),
    still(centred, 200, 300, 900, "u", look(0.7f, 1, 1.6f, 0.5f), settled, 0.0f, 0.3f),
    line(centred, 900, 1000, 1000, "u", settled, settled, 0.0f, 0.0f, 0.3f, 1.5f),
};

#undef GREETING

// Page 5: the credits and the makers' address, which stays for 500 ticks
// (7 s) as the invitation's last words.
const char makersAddress[] = "www.korvane.example";

constexpr TextItem page5[] = {
    line(left, 200, 300, 1200, "code: brindle", look(0.7f, 10, 16), settled, -1.2f, -0.85f, 0.5f,
         0.5f),
    still(left, 1200, 1300, 1300, "code: brindle", settled, folded, -0.85f, 0.5f),
    still(left, 300, 400, 1200, "music: halvard", look(0.7f, 1, 1.6f, 0.5f), settled, -0.85f, 0.2f),
    still(left, 1200, 1300, 1300, "music: halvard", settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f),
          -0.85f, 0.2f),
    still(centred, 1200, 1300, 1900, "s", look(0.7f, 100, 160), settled, 0.0f, -0.4f),
    still(centred, 1900, 2000, 2000, "s", settled, folded, 0.0f, -0.4f),
    line(left, 1300, 1400, 1900, makersAddress, look(0.7f, 10, 16), settled, -1.2f, -0.85f, -0.8f,
         -0.8f),
    still(left, 1900, 2000, 2000, makersAddress, settled, folded, -0.85f, -0.8f),
};

constexpr auto allItems = joinPages(page1, page2, page3, page4, page5);
constexpr auto lookSet = page_records::collectLooks(allItems);
constexpr auto looks = page_records::trimLooks<lookSet.count>(lookSet);
constexpr auto records = page_records::makeRecords(allItems, lookSet);

constexpr int32_t count1 = std::size(page1);
constexpr int32_t count2 = std::size(page2);
constexpr int32_t count3 = std::size(page3);
constexpr int32_t count4 = std::size(page4);
constexpr int32_t count5 = std::size(page5);

TextItem items[allItems.size()];

// Makes the items from their records before the program starts.
struct ExpandItems {
    ExpandItems() {
        for (size_t i = 0; i < records.size(); ++i)
            items[i] = page_records::expand(records[i], looks.data());
    }
} expandItems;

}  // namespace

TextPage textPages[textPageCount] = {
    {count1, items},
    {count2, items + count1},
    {count3, items + count1 + count2},
    {count4, items + count1 + count2 + count3},
    {count5, items + count1 + count2 + count3 + count4},
};
