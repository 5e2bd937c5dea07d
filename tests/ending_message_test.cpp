/*
 * Checks the pages that MessageConst::retEndingMessage returns for nine items against a table of
 * speaker digits and command words. Each page goes through cut, which splits it at the first $$$,
 * so that speaker and body can be judged apart. A body the table lists as a command must match it
 * exactly; the others must be non-empty text outside kCommandWords with a visibleLength of at most
 * 60. Two more tests cover the greeting page shared by the endings and the result for ids outside
 * the table.
 */
#include <gtest/gtest.h>

#include "text_checks.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/message_const.h"

namespace {


struct EndingCase {
    const char* item;
    const char* speakers;  // one digit per page
    // Keyed by zero-based page index: for ITEM_MONEY, {3, "ATTACK"} is the fourth of six pages. A
    // page without an entry is expected to be text.
    std::map<size_t, std::string> commands;
    bool endsOnEndPage;
};

const std::vector<EndingCase> kCases{
    {"ITEM_NONE", "00101010101000101010", {}, false},
    {"ITEM_FISH", "00101010101100101001110", {{12, "FISH"}, {19, "BACK"}, {22, "END"}}, true},
    {"ITEM_PHONE_LOCK", "001010101010101010110110111111",
     {{18, "SOUND"}, {21, "SOUND"}, {24, "SOUND"}, {26, "BACK"}, {29, "END"}}, true},
    {"ITEM_PHONE_UNLOCK", "000101010100100001011222",
     {{4, "PHOTO1"}, {6, "PHOTO2"}, {8, "PHOTO3"}, {17, "BACK"}, {23, "END"}}, true},
    {"ITEM_MONEY", "011000", {{1, "SOUND"}, {3, "ATTACK"}, {5, "END"}}, true},
    {"ITEM_WEAPON", "00101100010000001001000000", {{4, "SOUND"}, {6, "ANGRY"}, {21, "ATTACK"}, {25, "END"}}, true},
    {"ITEM_FLOWER", "0010001001000100101001110", {{7, "FLOWER"}, {21, "BACK"}, {24, "END"}}, true},
    {"ITEM_LETTER", "001001010100111100000100011",
     {{12, "LETTER"}, {18, "TEAR"}, {23, "BACK"}, {26, "END"}}, true},
    {"ITEM_MIRROR", "001010000110101001000001110000", {{6, "SOUND"}, {24, "MIRROR"}}, false},
};

// Words the ending scene would act on (or, for PHOTO/MIRROR, might) instead of showing.
const std::set<std::string> kCommandWords{"BACK", "END", "SOUND", "FLOWER", "FISH", "LETTER", "TEAR",
                                          "ANGRY", "ATTACK", "PHOTO1", "PHOTO2", "PHOTO3", "MIRROR"};

struct Page {
    std::string speaker;
    std::string body;
};

Page cut(const std::string& page) {
    // The first marker decides: "0$$$a$$$b" gives speaker "0" and body "a$$$b", and the test's
    // search for a second $$$ in the body then reports it.
    size_t at = page.find("$$$");
    if (at == std::string::npos) return {"", page};
    return {page.substr(0, at), page.substr(at + 3)};
}

}  // namespace

TEST(EndingMessage, PagesSpeakersAndCommandsOfEveryEnding) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.item);
        auto pages = MessageConst::retEndingMessage(c.item);
        const std::string speakers = c.speakers;
        // Must stop the test on a mismatch, because the loop below uses the page index to read
        // speakers as well.
        ASSERT_EQ(pages.size(), speakers.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE("page " + std::to_string(i));
            EXPECT_EQ(pages[i].find("###"), std::string::npos);
            ASSERT_NE(pages[i].find("$$$"), std::string::npos);
            Page p = cut(pages[i]);
            EXPECT_EQ(p.speaker, std::string(1, speakers[i]));
            EXPECT_EQ(p.body.find("$$$"), std::string::npos);
            auto cmd = c.commands.find(i);
            if (cmd != c.commands.end()) {
                EXPECT_EQ(p.body, cmd->second);
            } else {
                EXPECT_EQ(kCommandWords.count(p.body), 0u) << p.body;
                EXPECT_FALSE(p.body.empty());
                EXPECT_LE(visibleLength(p.body), 60u) << p.body;
            }
        }
        EXPECT_EQ(cut(pages.back()).body == "END", c.endsOnEndPage);
    }
}

TEST(EndingMessage, EveryEndingOpensWithTheSameGreeting) {
    const std::string greeting = MessageConst::retEndingMessage("ITEM_NONE")[0];
    EXPECT_EQ(greeting.substr(0, 4), "0$$$");
    for (const auto& c : kCases) EXPECT_EQ(MessageConst::retEndingMessage(c.item)[0], greeting) << c.item;
}

TEST(EndingMessage, UnknownItemGivesOneEmptyPage) {
    // Ids are matched exactly: a bare prefix, lower case or a trailing space must all miss.
    for (const char* id : {"", "ITEM_", "item_fish", "LIER", "ITEM_FISH "}) {
        EXPECT_EQ(MessageConst::retEndingMessage(id), std::vector<std::string>{""}) << '"' << id << '"';
    }
}
