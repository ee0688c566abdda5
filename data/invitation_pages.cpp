// In the whole invitation's page library (invtro_invitation_pages, text/).
// The whole invitation's five pages, as its viewers read them one after
// another: the intro's own lines with the same keys and the same page
// lengths (the song and the videos are made for them), timed so that a
// line is always settled or about to be (no page change leaves the screen
// empty for long), and placed beside the rings rather than across them:
// the figure keeps to the left of the picture's middle (x from -0.88 to
// -0.15, y from -0.36 to 0.52), so what says when and where stands in a
// column right-aligned at the right edge, and the greetings beside it.
// Lines stand at least 6 pixels apart and 24 from the top and bottom.
#include "data/invitation_pages.h"

#include <cstddef>
#include <iterator>

#include "text/page_items.h"
#include "text/page_records.h"

namespace {

using namespace page_items;

// The right-hand column: lines end here.
constexpr float column = 0.92f;
// Off the right edge, where the column's lines slide in from.
constexpr float offRight = 1.3f;

// Page 1: the makers' name from the first second, "presents:" and the
// competition's title soon after; all three stay to the page's end.
const char groupName[] = "korvane";
const char competitionTitle[] = "tiny intro coding battle";

constexpr TextItem page1[] = {
    still(centred, 0, 100, 1750, groupName, look(0.7f, 10, 16), look(1.4f, 1, 1.6f), 0.3f, 0.2f),
    still(centred, 1750, 1850, 1850, groupName, look(1.4f, 1, 1.6f), look(0.7f, 0, 1.6f), 0.3f,
          0.2f),
    still(centred, 150, 250, 1750, "t", folded, settled, 0.3f, -0.2f),
    still(centred, 1750, 1850, 1850, "t", settled, settled, 0.3f, -0.2f),
    still(centred, 300, 400, 1750, competitionTitle, folded, settled, 0.0f, -0.8f),
    still(centred, 1750, 1850, 1850, competitionTitle, settled, settled, 0.0f, -0.8f),
};

// Page 2: when and where in the right-hand column from the page's first
// second, then three groups of features under their heading, each group
// from tick 1100 + 900 g for 900 ticks. The features are the longest
// lines; right-aligned, only their first letters reach the figure.
constexpr float groupStart(int g) { return 1100.0f + 900.0f * g; }
constexpr float headingY = 0.62f;
constexpr float featureY[] = {0.3f, 0.0f, -0.3f};

#define FEATURE_GROUP(g, first, second, third)                                                    \
    still(right, groupStart(g), groupStart(g) + 100, groupStart(g) + 400, "d",                    \
          look(0.7f, 1, 1.6f, 0.5f), settled, column, headingY),                                  \
        still(right, groupStart(g) + 400, groupStart(g) + 450, groupStart(g) + 850, "d", settled, \
              settled, column, headingY),                                                         \
        still(right, groupStart(g) + 850, groupStart(g) + 900, groupStart(g) + 900, "d", settled, \
              look(0.7f, 1, 1.6f, 0.025f, 0.0f), column, headingY),                               \
        line(right, groupStart(g) + 100, groupStart(g) + 200, groupStart(g) + 850, first,         \
             look(0.7f, 10, 16), settled, offRight, column, featureY[0], featureY[0]),            \
        still(right, groupStart(g) + 850, groupStart(g) + 900, groupStart(g) + 900, first,        \
              settled, folded, column, featureY[0]),                                              \
        line(right, groupStart(g) + 200, groupStart(g) + 300, groupStart(g) + 850, second,        \
             look(0.7f, 10, 16), settled, offRight, column, featureY[1], featureY[1]),            \
        still(right, groupStart(g) + 850, groupStart(g) + 900, groupStart(g) + 900, second,       \
              settled, folded, column, featureY[1]),                                              \
        line(right, groupStart(g) + 300, groupStart(g) + 400, groupStart(g) + 850, third,         \
             look(0.7f, 10, 16), settled, offRight, column, featureY[2], featureY[2]),            \
        still(right, groupStart(g) + 850, groupStart(g) + 900, groupStart(g) + 900, third,        \
              settled, folded, column, featureY[2])

constexpr TextItem page2[] = {
    TextItem{right, 0, 100, 1050, "a", look(0.7f, 10, 16), look(0.7f, 100, 160), settled, settled,
             column, column, headingY, headingY},
    still(right, 1050, 1100, 1100, "a", settled, folded, column, headingY),
    still(right, 50, 150, 1050, "b", look(0.7f, 1, 1.6f, 0.5f), settled, column, 0.3f),
    still(right, 1050, 1100, 1100, "b", settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f), column, 0.3f),
    line(right, 100, 200, 1050, "c", look(0.7f, 10, 16), settled, offRight, column, 0.0f, 0.0f),
    still(right, 1050, 1100, 1100, "c", settled, folded, column, 0.0f),
    FEATURE_GROUP(0, "e", "f", "g"),
    FEATURE_GROUP(1, "h", "i", "j"),
    FEATURE_GROUP(2, "k", "l", "m"),
};

#undef FEATURE_GROUP

// Page 3: every kind of computer is welcome, six lines 0.24 apart (58
// pixels, lines 42 pixels tall) centred right of the figure, then the
// sound chip and the exclamation in the lines' place.
constexpr TextState small = look(0.49f, 1, 1.6f);
const char platforms[] = "spectrum | cpc | msx | c64";
const char soundChip[] = "sid";
const char exclamation[] = "hooray";
constexpr float welcomeX = 0.3f;
constexpr float welcomeY[] = {0.72f, 0.48f, 0.24f, 0.0f, -0.24f, -0.48f};

constexpr TextItem page3[] = {
    still(centred, 0, 100, 1350, "n", look(0.49f, 1, 1.6f, 0.5f), small, welcomeX, welcomeY[0]),
    line(centred, 1350, 1400, 1400, "n", small, small, welcomeX, welcomeX, welcomeY[0], -1.5f),
    still(centred, 50, 150, 1350, "o", look(0.49f, 1, 1.6f, 0.5f), small, welcomeX, welcomeY[1]),
    line(centred, 1350, 1400, 1400, "o", small, small, welcomeX, welcomeX, welcomeY[1], -1.7f),
    // The platform line fades in with a stretch that grows along it, then
    // settles to full opacity.
    TextItem{centred, 200, 300, 300, platforms, look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.0f),
             look(0.49f, 10, 16, 0.025f, 1.0f, 0.0f), look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.5f),
             look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.5f), welcomeX, welcomeX, welcomeY[2],
             welcomeY[2]},
    still(centred, 300, 400, 1350, platforms, look(0.49f, 1, 1.6f, 0.025f, 1.0f, 0.5f), small,
          welcomeX, welcomeY[2]),
    still(centred, 1350, 1400, 1400, platforms, small, look(0.49f, 0, 0), welcomeX, welcomeY[2]),
    still(centred, 400, 500, 1350, "p", look(0.49f, 10, 16), small, welcomeX, welcomeY[3]),
    still(centred, 1350, 1400, 1400, "p", small, look(0.49f, 1, 1.6f, 0.025f, 0.0f), welcomeX,
          welcomeY[3]),
    still(centred, 550, 650, 1000, "q", look(0.49f, 1, 1.6f, 0.025f, 20.0f), small, welcomeX,
          welcomeY[4]),
    still(centred, 1000, 1050, 1350, "q", small, small, welcomeX, welcomeY[4]),
    still(centred, 1350, 1400, 1400, "q", small, look(0.49f, 0, 0), welcomeX, welcomeY[4]),
    still(centred, 650, 750, 1000, "r", look(0.49f, 1, 1.6f, 0.025f, 20.0f), small, welcomeX,
          welcomeY[5]),
    still(centred, 1000, 1050, 1350, "r", small, small, welcomeX, welcomeY[5]),
    still(centred, 1350, 1400, 1400, "r", small, look(0.49f, 0, 0), welcomeX, welcomeY[5]),
    line(centred, 1400, 1500, 1800, soundChip, look(0.7f, 100, 160), look(1.4f, 1, 1.6f), welcomeX,
         welcomeX, -10.0f, -0.1f),
    still(centred, 1800, 1900, 1900, soundChip, look(1.4f, 1, 1.6f), look(1.4f, 0, 0), welcomeX,
          -0.1f),
    still(centred, 1400, 1500, 1800, exclamation, look(0.7f, 1, 1.6f, 0.025f, 20.0f), settled,
          welcomeX, -0.6f),
    still(centred, 1800, 1900, 1900, exclamation, settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f),
          welcomeX, -0.6f),
};

// Page 4: the greetings. The heading comes at once and stays above the
// names; the names come one after another in three rows beside the
// figure, two settled at a time (the language step times them; the
// table's own times only keep the pairs in order); the event's address
// comes below the figure as the last names fold.
constexpr float greetingX = 0.4f;
constexpr float greetingHeight(int m) { return m % 3 == 0 ? 0.35f : m % 3 == 1 ? 0.05f : -0.25f; }

#define GREETING(m, name)                                                                  \
    still(centred, 200.0f + 67 * (m), 267.0f + 67 * (m), 334.0f + 67 * (m), name,          \
          look(0.7f, 1, 1.6f, 0.025f, 20.0f), settled, greetingX, greetingHeight(m)),      \
        still(centred, 334.0f + 67 * (m), 401.0f + 67 * (m), -1.0f, name, settled, folded, \
              greetingX, greetingHeight(m))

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
    still(centred, 2620, 2720, 3050, eventAddress, look(0.7f, 10, 16), settled, 0.0f, -0.65f),
    still(centred, 3050, 3100, 3100, eventAddress, settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f), 0.0f,
          -0.65f),
    still(centred, 0, 50, 2670, "u", look(0.7f, 1, 1.6f, 0.5f), settled, greetingX, 0.7f),
    line(centred, 2670, 2770, 2770, "u", settled, settled, greetingX, greetingX, 0.7f, 1.5f),
};

#undef GREETING

// Page 5: the credits in the right-hand column from the page's first
// second, then "visit us at:" and the makers' address below the figure,
// the address for 500 ticks (7 s) as the invitation's last words.
const char makersAddress[] = "www.korvane.example";

constexpr TextItem page5[] = {
    line(right, 0, 80, 1200, "code: brindle", look(0.7f, 10, 16), settled, offRight, column, 0.55f,
         0.55f),
    still(right, 1200, 1300, 1300, "code: brindle", settled, folded, column, 0.55f),
    still(right, 50, 150, 1200, "music: halvard", look(0.7f, 1, 1.6f, 0.5f), settled, column,
          0.25f),
    still(right, 1200, 1300, 1300, "music: halvard", settled, look(0.7f, 1, 1.6f, 0.025f, 0.0f),
          column, 0.25f),
    still(centred, 1200, 1300, 1900, "s", look(0.7f, 100, 160), settled, 0.0f, -0.55f),
    still(centred, 1900, 2000, 2000, "s", settled, folded, 0.0f, -0.55f),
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

TextPage pages[textPageCount] = {
    {count1, items},
    {count2, items + count1},
    {count3, items + count1 + count2},
    {count4, items + count1 + count2 + count3},
    {count5, items + count1 + count2 + count3 + count4},
};

}  // namespace

// A name every 120 ticks from tick 100: 50 ticks to fly in, 240 settled
// (so two are settled at any time), 50 to fold; the last has folded at
// tick 2720.
const PageSet invitationPages = {pages, {100.0f, 120.0f, 50.0f, 240.0f, 50.0f}};
