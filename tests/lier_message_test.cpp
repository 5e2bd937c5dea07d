/*
 * Checks the accusation script that MessageConst::retLierMessage gives for a place index and a
 * person index. Each script is cut into pages of speaker and text, and the tests compare the order
 * of speakers, the command pages and the verdict page. The pair (1, 2) is the liar and ends in
 * LIER_SUCCESS; the other valid pairs deny it and end in LIER_FAILED.
 */
#include <gtest/gtest.h>

#include "text_checks.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"

namespace {


// The separator must not be empty, or the search would stay at the same position for ever.
// Adjacent or trailing separators give empty pieces: "a###" becomes "a" and "".
std::vector<std::string> split(const std::string& text, const std::string& sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + sep.size())
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

// One page of a script, such as "1:LIER1" cut into speaker "1" and text "LIER1".
struct Page {
    std::string speaker;
    std::string text;
};

// Cut the way the game does: pages at "###", then each page at ":" into exactly two parts.
std::vector<Page> pagesOf(int pIndex, int hIndex) {
    std::vector<Page> pages;
    for (const auto& page : split(MessageConst::retLierMessage(pIndex, hIndex), "###")) {
        auto parts = split(page, ":");
        // An ASSERT cannot be used in a function that returns a value, so a malformed page is
        // reported here and the next line still copes with a missing text.
        EXPECT_EQ(parts.size(), 2u) << page;
        pages.push_back({parts[0], parts.size() > 1 ? parts[1] : ""});
    }
    return pages;
}

// Joins the speakers in page order, so one comparison covers who speaks, in which order and on how
// many pages: "101" means 1, then 0, then 1.
std::string speakers(const std::vector<Page>& pages) {
    std::string out;
    for (const auto& p : pages) out += p.speaker;
    return out;
}

// compare clips to the length of s, so a string shorter than the prefix is simply unequal and does
// not throw.
bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Pages with exactly these texts are instructions, so the length limits for readable text skip
// them.
const std::set<std::string> kCommands{"LIER1", "LIER2", "LIER3", "LIER_SUCCESS", "LIER_FAILED"};

// Place and person pairs whose denial must be the woman's text; a valid pair not listed here,
// apart from the liar, must use the man's.
const std::set<std::pair<int, int>> kWomen{{0, 2}, {1, 1}, {2, 0}, {2, 2}, {3, 0},
                                          {5, 0}, {6, 1}, {7, 2}, {8, 2}};

}  // namespace

TEST(LierMessage, TheLiarConfesses) {
    auto pages = pagesOf(1, 2);
    ASSERT_EQ(pages.size(), 11u);
    EXPECT_EQ(speakers(pages), "10100000000");
    EXPECT_EQ(pages[3].text, "LIER1");
    EXPECT_EQ(pages[4].text, "LIER2");
    EXPECT_EQ(pages[5].text, "LIER3");
    EXPECT_TRUE(startsWith(pages[6].text, "〇"));
    // The verdict mark belongs to page 6 alone; the rest of the confession must not repeat it.
    for (size_t i = 7; i < 10; ++i) EXPECT_FALSE(startsWith(pages[i].text, "〇") || startsWith(pages[i].text, "×"));
    EXPECT_EQ(pages[10].text, "LIER_SUCCESS");
    EXPECT_EQ(MessageConst::retLierMessage(1, 2).find("LIER_FAILED"), std::string::npos);
}

TEST(LierMessage, EveryoneElseDeniesInTheirOwnVoice) {
    // Two pairs serve as references, (0, 2) for the women and (0, 1) for the men, and the loop
    // compares the other denials with them.
    const std::string woman = pagesOf(0, 2)[6].text, man = pagesOf(0, 1)[6].text;
    EXPECT_NE(woman, man);
    for (int t = 0; t < Const::PLACE_COUNT; ++t) {
        for (int h = 0; h < Const::HUMAN_COUNT; ++h) {
            if (t == 1 && h == 2) continue;
            SCOPED_TRACE(std::to_string(t) + "," + std::to_string(h));
            auto pages = pagesOf(t, h);
            ASSERT_EQ(pages.size(), 9u);
            EXPECT_EQ(speakers(pages), "101000010");
            EXPECT_EQ(pages[3].text, "LIER1");
            EXPECT_EQ(pages[4].text, "LIER2");
            EXPECT_EQ(pages[5].text, "LIER3");
            EXPECT_TRUE(startsWith(pages[6].text, "×"));
            EXPECT_EQ(pages[6].text, kWomen.count({t, h}) ? woman : man);
            EXPECT_FALSE(startsWith(pages[7].text, "〇") || startsWith(pages[7].text, "×"));
            EXPECT_EQ(pages[8].text, "LIER_FAILED");
        }
    }
}

TEST(LierMessage, TextPagesFitTheBoxAndArePure) {
    for (int t = 0; t < Const::PLACE_COUNT; ++t) {
        for (int h = 0; h < Const::HUMAN_COUNT; ++h) {
            const std::string script = MessageConst::retLierMessage(t, h);
            // A second call must give the same script, so the text cannot depend on earlier calls.
            EXPECT_EQ(script, MessageConst::retLierMessage(t, h));
            // A trailing separator would add an empty last page.
            EXPECT_FALSE(script.ends_with("###"));
            for (const auto& p : pagesOf(t, h)) {
                if (kCommands.count(p.text)) continue;
                std::string shown = p.text;
                if (startsWith(shown, "〇") || startsWith(shown, "×")) shown = shown.substr(std::string("〇").size());
                EXPECT_GE(visibleLength(shown), 3u) << shown;
                EXPECT_LE(visibleLength(shown), 60u) << shown;
            }
        }
    }
}

TEST(LierMessage, EachPersonTakesTheQuestionInTheirOwnWords) {
    std::set<std::string> reactions;
    for (int t = 0; t < Const::PLACE_COUNT; ++t)
        for (int h = 0; h < Const::HUMAN_COUNT; ++h) reactions.insert(pagesOf(t, h)[1].text);
    // The set drops duplicates, so two people with the same reaction would leave it smaller than
    // the number of pairs.
    EXPECT_EQ(reactions.size(), static_cast<size_t>(Const::PLACE_COUNT * Const::HUMAN_COUNT));

    // An index with no townsperson keeps the shape of an ordinary accusation.
    for (auto [t, h] : {std::pair{9, 0}, std::pair{0, 3}, std::pair{-1, 0}}) {
        auto pages = pagesOf(t, h);
        // These indices lie outside the town, yet they must still give the nine pages of a denial.
        ASSERT_EQ(pages.size(), 9u) << t << "," << h;
        EXPECT_EQ(speakers(pages), "101000010");
        EXPECT_FALSE(pages[1].text.empty());
    }
}
