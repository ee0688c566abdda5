// The page's entry. On this target the page is what the visitor starts, as
// the choice of executable is on Windows: the page hands over the language,
// the run (page 1 or the whole invitation) and whether sound can play, and
// the entry puts them in place before the start-up, as WinMain puts the
// built settings, then runs the intro. While it runs, each text line is
// handed to the page as it first shows, for the page's live region; at the
// end the page learns how the run ended.
#include <emscripten.h>

#include <array>
#include <cstring>

#include "data/embedded.h"
#include "data/invitation_pages.h"
#include "platform/web/web_entry.h"
#include "platform/web/web_js.h"
#include "shell/intro.h"
#include "shell/built_settings.h"
#include "shell/settings.h"
#include "shell/tick_clock.h"
#include "text/font.h"
#include "text/page_sets.h"
#include "text/pages.h"

namespace {

constexpr int32_t maxItems = 256;

struct Announced {
    int32_t page = 0;
    std::array<bool, maxItems> shown{};
    std::array<const char*, maxItems> said{};  // the distinct lines handed over
    int32_t saidCount = 0;
};

Announced announced;

// Whether the page's line was handed over already: a line that stays on
// the picture is often one item coming in and another going out.
bool alreadySaid(const char* text) {
    for (int32_t i = 0; i < announced.saidCount; ++i) {
        if (std::strcmp(announced.said[i], text) == 0) return true;
    }
    return false;
}

// The lines of the current page that show at this frame's page ticks and
// have not been handed over yet, in the page's order.
void announceLines() {
    if (currentPage < 1 || currentPage > textPageCount) return;
    if (announced.page != currentPage) {
        announced = Announced{};
        announced.page = currentPage;
    }
    const TextPage& page = shownPages->pages[currentPage - 1];
    const auto time = static_cast<float>(tickClock.pageTicks);
    for (int32_t i = 0; i < page.itemCount && i < maxItems; ++i) {
        TextLine line;
        if (announced.shown[i] || !textItemLine(page.items[i], time, line)) continue;
        announced.shown[i] = true;
        if (line.text == nullptr || line.text[0] == '\0' || alreadySaid(line.text)) continue;
        announced.said[announced.saidCount++] = line.text;
        invtro_text_line(line.text);
    }
}

// The run reached its last tick (rather than ending on Esc).
bool reachedEnd() {
    if (settings.allPages != 0) return currentPage > textPageCount;
    return tickClock.totalTicks >= runTickLimit;
}

}  // namespace

namespace web {

void (*afterFrame)() = nullptr;

}  // namespace web

int main() {
    static int instanceMarker;
    settings = builtSettings;
    settings.language = invtro_choice(choiceLanguage);
    settings.allPages = invtro_choice(choiceAllPages) != 0 ? 1 : 0;
    if (invtro_choice(choiceSound) == 0) settings.sound = 0;
    fontGlyphs = settings.allPages != 0 ? GlyphSource{allPagesGlyphSet, allPagesCharset}
                                        : GlyphSource{glyphSet, fontCharset};
    shownPages = settings.allPages != 0 ? &invitationPages : &introPages;
    web::afterFrame = announceLines;
    const int status = runIntro(&instanceMarker);
    invtro_ended(status, reachedEnd() ? endNatural : endEscape);
    return status;
}
