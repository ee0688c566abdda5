// The release's facts say what the English pages (the intro's and the whole
// invitation's) and the window title show: the makers, the competition,
// when and where, what the party offers, the machines it welcomes, both
// sites and the credits.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "data/invitation_pages.h"
#include "data/text_pages.h"
#include "release_facts.h"
#include "shell/window.h"
#include "text/language.h"
#include "text/page_sets.h"

namespace {

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos;
         from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// Each page's distinct lines in English, in the order the items first show
// them, of the page set the parameter names.
class EnglishPages : public ::testing::TestWithParam<const PageSet*> {
  protected:
    void SetUp() override {
        TextPage* set = GetParam()->pages;
        for (int p = 0; p < textPageCount; ++p)
            saved.emplace_back(set[p].items, set[p].items + set[p].itemCount);
        shownPages = GetParam();
        applyLanguage(0);
        for (int p = 0; p < textPageCount; ++p) {
            std::vector<std::string> lines;
            for (int32_t i = 0; i < set[p].itemCount; ++i) {
                std::string text = set[p].items[i].text;
                if (std::find(lines.begin(), lines.end(), text) == lines.end())
                    lines.push_back(text);
            }
            pages.push_back(lines);
        }
    }
    void TearDown() override {
        for (int p = 0; p < textPageCount; ++p)
            std::copy(saved[p].begin(), saved[p].end(), GetParam()->pages[p].items);
        shownPages = &introPages;
    }
    bool shows(int page, const std::string& text) const {
        const std::vector<std::string>& lines = pages[page - 1];
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    std::vector<std::vector<TextItem>> saved;
    std::vector<std::vector<std::string>> pages;
};

TEST_P(EnglishPages, ShowTheMakersTheCompetitionTheSitesAndTheCredits) {
    struct Case {
        int page;
        std::string text;
    };
    const Case cases[] = {
        {1, release_facts::group},
        {1, release_facts::competition},
        {2, release_facts::where},
        {3, release_facts::soundChip},
        {4, release_facts::eventSite},
        {5, std::string("code: ") + release_facts::code},
        {5, std::string("music: ") + release_facts::music},
        {5, release_facts::groupSite},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(shows(c.page, c.text)) << c.text << " on page " << c.page;
}

// Page 2 gives the month and days in one line ("may | 14 | 15 | 16") and the
// year in another; the fact says them as a sentence.
TEST_P(EnglishPages, GiveTheDaysOfTheFact) {
    std::string days, year;
    for (const std::string& line : pages[1]) {
        if (line.find(" | ") != std::string::npos) days = line;
        if (line.size() == 4 && std::all_of(line.begin(), line.end(), ::isdigit)) year = line;
    }
    std::vector<std::string> parts = split(days, " | ");
    ASSERT_GE(parts.size(), 3u) << "no line of the days on page 2";
    ASSERT_FALSE(year.empty()) << "no year on page 2";
    std::ostringstream when;
    when << parts[0] << " ";
    for (size_t i = 1; i < parts.size(); ++i)
        when << parts[i] << (i + 2 < parts.size() ? ", " : i + 2 == parts.size() ? " and " : "");
    when << ", " << year;
    EXPECT_EQ(when.str(), release_facts::when);
}

// Every line of page 2 but when, where and the headings is one of the
// offers, in the order of the fact.
TEST_P(EnglishPages, OfferWhatTheFactSays) {
    std::vector<std::string> offers;
    for (const std::string& line : pages[1]) {
        bool heading = !line.empty() && line.back() == ':';
        bool date = line.find(" | ") != std::string::npos ||
                    std::all_of(line.begin(), line.end(), ::isdigit);
        if (!heading && !date && line != release_facts::where) offers.push_back(line);
    }
    EXPECT_EQ(offers, split(release_facts::offers, "|"));
}

TEST_P(EnglishPages, WelcomeTheMachinesOfTheFact) {
    std::vector<std::string> machines;
    for (const std::string& line : pages[2])
        if (line.find(" | ") != std::string::npos) machines = split(line, " | ");
    EXPECT_EQ(machines, split(release_facts::machines, "|"));
}

INSTANTIATE_TEST_SUITE_P(IntroAndInvitation, EnglishPages,
                         ::testing::Values(&introPages, &invitationPages),
                         [](const ::testing::TestParamInfo<const PageSet*>& info) {
                             return info.param == &introPages ? "Intro" : "Invitation";
                         });

// The title names the event and ends with its site, as page 4 gives it.
TEST(WindowTitle, NamesTheEventAndItsSite) {
    std::istringstream title(windowTitle), event(release_facts::event);
    std::string word;
    for (std::string expected; event >> expected;) {
        title >> word;
        EXPECT_EQ(word, expected);
    }
    std::string site = std::string("  ") + release_facts::eventSite;
    std::string whole = windowTitle;
    ASSERT_GE(whole.size(), site.size());
    EXPECT_EQ(whole.substr(whole.size() - site.size()), site);
}

}  // namespace
