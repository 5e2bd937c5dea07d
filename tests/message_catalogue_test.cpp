/*
 * Compares the scripts of MessageConst::retMessage with a hand-kept table of page counts, command
 * pages and the page that carries the red clue. Scripts are cut at "###"; a page is either a
 * command for the game or text that must fit the message box. Further tests walk the same table to
 * find texts repeated between scripts or speakers, and to keep the phone code from being given
 * away. A script missing from the table is not covered by these checks, so a new one needs its
 * row.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/message_const.h"

namespace {

// An empty script gives one empty page, not none, which is why the catalogue test checks for an
// empty script before it counts pages.
std::vector<std::string> pagesOf(const std::string& script) {
    std::vector<std::string> pages;
    size_t from = 0;
    for (size_t at; (at = script.find("###", from)) != std::string::npos; from = at + 3)
        pages.push_back(script.substr(from, at - from));
    pages.push_back(script.substr(from));
    return pages;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. "必" takes
// three bytes and counts once, so the limits below are in characters, not bytes.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Removes only the two red tags. Other markup stays in the result, where the search for '<' in the
// catalogue test finds it.
std::string withoutMarkup(std::string s) {
    for (const std::string tag : {"<color=red>", "</color>"})
        for (size_t at; (at = s.find(tag)) != std::string::npos;) s.erase(at, tag.size());
    return s;
}

size_t count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// The message box holds four lines of about fifteen full-width characters.
constexpr size_t kMaxPage = 60;
// Four lines of 15 make the 60 characters above, but both limits are needed: a short page with
// many line breaks can pass the total and still overflow the box.
constexpr size_t kLineWidth = 15;
constexpr size_t kMaxLines = 4;

// Estimates the height of a page by wrapping each piece between newlines on its own. Sixteen
// characters, a newline and five more need 2 + 1 = 3 lines. It wraps purely by count and knows
// nothing of the line-break rules of the real layout.
size_t linesNeeded(const std::string& visible) {
    size_t lines = 0, from = 0;
    while (true) {
        size_t at = visible.find('\n', from);
        size_t len = codePoints(visible.substr(from, at == std::string::npos ? std::string::npos : at - from));
        // Division rounded up: 15 characters give 29 / 15 = 1 line and 16 give 30 / 15 = 2. An
        // empty piece would come out as 0, but a blank line still takes up a row.
        lines += len == 0 ? 1 : (len + kLineWidth - 1) / kLineWidth;
        if (at == std::string::npos) return lines;
        from = at + 1;
    }
}

// GET, USE and FADE match as prefixes because an argument may follow, as in "GET:ITEM_MONEY"; the
// other words must be the whole page. Calling rfind with position 0 tests only the start of the
// string.
bool looksLikeCommand(const std::string& page) {
    static const std::set<std::string> words{"MIRROR", "DISP_GIRL", "LIER1", "LIER2", "LIER3", "LIER_SUCCESS",
                                             "LIER_FAILED"};
    return page.rfind("GET", 0) == 0 || page.rfind("USE", 0) == 0 || page.rfind("FADE", 0) == 0 ||
           words.count(page) != 0;
}

// What one script must look like. Page numbers start at 1 so that 0 is free to mean no clue.
struct Entry {
    const char* key;
    size_t pages;
    std::map<size_t, std::string> commands;  // by page number, from 1
    size_t redPage;                          // 0: no clue in this script
};

// Adding or removing a page shifts the numbers after it. In MESS_1_0_A, a new page before page 5
// would move GET:ITEM_MONEY to 6, so the count and the command number must change together.
const std::vector<Entry> kCatalogue{
    {"MESS_0_0_N", 7, {}, 0},
    {"MESS_0_0_A", 2, {}, 0},
    {"MESS_0_1_N", 4, {}, 2},
    {"MESS_0_2_N", 6, {}, 0},
    {"MESS_1_0_N", 5, {}, 0},
    {"MESS_1_0_A", 6, {{2, "USE:ITEM_PHONE"}, {5, "GET:ITEM_MONEY"}}, 0},
    {"MESS_1_0_B", 3, {{2, "GET:ITEM_MONEY"}}, 0},
    {"MESS_1_0_C", 1, {}, 0},
    {"MESS_1_1_N", 5, {}, 3},
    {"MESS_1_2_N", 5, {}, 0},
    {"MESS_1_2_A", 3, {{2, "USE:ITEM_PHONE"}}, 0},
    {"MESS_1_2_B", 1, {}, 0},
    {"MESS_2_0_N", 9, {}, 0},
    {"MESS_2_1_N", 16, {{7, "MIRROR"}, {15, "GET:ITEM_MIRROR"}}, 1},
    {"MESS_2_1_A", 1, {}, 0},
    {"MESS_2_1_B", 3, {{2, "GET:ITEM_MIRROR"}}, 0},
    {"MESS_2_2_N", 9, {{7, "GET:ITEM_PHONE_LOCK"}}, 0},
    {"MESS_2_2_A", 3, {}, 0},
    {"MESS_2_2_B", 3, {}, 0},
    {"MESS_3_0_N", 5, {}, 1},
    {"MESS_3_1_N", 4, {}, 0},
    {"MESS_3_1_A1", 4, {}, 0},
    {"MESS_3_1_A2", 3, {}, 0},
    {"MESS_3_1_B1", 5, {}, 0},
    {"MESS_3_1_B2", 5, {}, 0},
    {"MESS_3_1_C1", 7, {{2, "USE:LETTER"}}, 0},
    {"MESS_3_1_C2", 4, {}, 0},
    {"MESS_3_1_X", 2, {}, 0},
    {"MESS_3_1_Y", 1, {}, 0},
    {"MESS_3_1_Z", 1, {}, 0},
    {"MESS_3_2_N", 8, {}, 0},
    {"MESS_4_0_N", 6, {}, 0},
    {"MESS_4_0_A", 7, {{6, "GET:ITEM_FLOWER"}}, 0},
    {"MESS_4_0_B", 3, {}, 0},
    {"MESS_4_0_C", 1, {}, 0},
    {"MESS_4_0_D", 3, {{2, "GET:ITEM_FLOWER"}}, 0},
    {"MESS_4_1_N", 6, {}, 5},
    {"MESS_4_2_N", 6, {}, 0},
    {"MESS_4_2_A", 5, {{4, "GET:ITEM_WEAPON"}}, 0},
    {"MESS_4_2_B", 1, {}, 0},
    {"MESS_5_0_N", 3, {}, 0},
    {"MESS_5_0_A", 5, {}, 0},
    {"MESS_5_1_N", 6, {}, 2},
    {"MESS_5_2_N", 7, {}, 0},
    {"MESS_6_0_N", 4, {}, 0},
    {"MESS_6_0_A1", 3, {}, 0},
    {"MESS_6_0_A2", 4, {}, 0},
    {"MESS_6_0_B1", 4, {}, 0},
    {"MESS_6_0_B2", 5, {}, 0},
    {"MESS_6_0_C1", 8, {{7, "GET:ITEM_LETTER"}}, 0},
    {"MESS_6_0_Y", 1, {}, 0},
    {"MESS_6_0_Z", 1, {}, 0},
    {"MESS_6_1_N", 9, {}, 8},
    {"MESS_6_2_N", 3, {}, 0},
    {"MESS_6_2_A", 5, {}, 0},
    {"MESS_6_2_B", 9, {{5, "FADE"}, {8, "GET:ITEM_FISH"}}, 0},
    {"MESS_6_2_C", 3, {{2, "GET:ITEM_FISH"}}, 0},
    {"MESS_6_2_D", 2, {}, 0},
    {"MESS_7_0_N", 9, {}, 0},
    {"MESS_7_1_N", 10, {}, 0},
    {"MESS_7_2_N", 8, {}, 0},
    {"MESS_8_0_N", 7, {}, 6},
    {"MESS_8_1_N", 4, {}, 0},
    {"MESS_8_1_B", 9, {{2, "DISP_GIRL"}}, 0},
    {"MESS_8_1_C", 1, {}, 0},
    {"MESS_8_2_N", 8, {}, 0},
};

// Scripts that must stay identical, so editing one means editing its partner. The first pair
// belongs to one speaker; the other three join two different speakers, which matters for the check
// on borrowed lines.
const std::vector<std::pair<std::string, std::string>> kSharedTexts{
    {"MESS_3_1_B1", "MESS_3_1_B2"},
    {"MESS_3_1_A2", "MESS_6_0_A1"},
    {"MESS_3_1_Z", "MESS_6_0_Z"},
    {"MESS_1_0_C", "MESS_1_2_B"},
};

// "MESS_3_1_A2" -> "3_1": who speaks the script.
std::string speakerOf(const std::string& key) { return key.substr(5, 3); }

}  // namespace

TEST(MessageCatalogue, EveryScriptHasItsPagesCommandsAndClue) {
    for (const Entry& e : kCatalogue) {
        SCOPED_TRACE(e.key);
        const std::string script = MessageConst::retMessage(e.key);
        ASSERT_FALSE(script.empty());
        const std::vector<std::string> pages = pagesOf(script);
        // A failed ASSERT ends the whole test, so the entries after a wrong page count are not
        // checked until it is put right.
        ASSERT_EQ(pages.size(), e.pages);
        for (size_t number = 1; number <= pages.size(); ++number) {
            SCOPED_TRACE("page " + std::to_string(number));
            const std::string& page = pages[number - 1];
            // Catches the empty page that a doubled or trailing separator leaves behind.
            EXPECT_GE(codePoints(page), 3u);

            auto command = e.commands.find(number);
            if (command != e.commands.end()) {
                EXPECT_EQ(page, command->second);
                EXPECT_NE(number, 1u) << "a script opens on a text page";
                if (page == "FADE") {
                    // number counts from 1, so pages[number] is the page after this one; the check
                    // keeps that index in range.
                    ASSERT_LT(number, pages.size());
                    EXPECT_FALSE(looksLikeCommand(pages[number])) << "the fishing scene comes back on text";
                }
                // Command pages are not shown as text, so the length, line and markup checks do
                // not apply to them.
                continue;
            }

            // An unlisted command is caught here, as is a text page that happens to begin like
            // one.
            EXPECT_FALSE(looksLikeCommand(page)) << page;
            EXPECT_NE(page.rfind("〇", 0), 0u) << page;
            EXPECT_NE(page.rfind("×", 0), 0u) << page;
            const std::string visible = withoutMarkup(page);
            std::string flat = visible;
            // Newlines take no room in the character total, but linesNeeded still gets the text
            // with them.
            std::erase(flat, '\n');
            EXPECT_LE(codePoints(flat), kMaxPage) << page;
            EXPECT_LE(linesNeeded(visible), kMaxLines) << page;
            EXPECT_EQ(visible.find('<'), std::string::npos) << "only red markup is known: " << page;

            if (number == e.redPage) {
                EXPECT_EQ(count(page, "<color=red>"), 1u) << page;
                EXPECT_EQ(count(page, "</color>"), 1u) << page;
                const size_t open = page.find("<color=red>"), close = page.find("</color>");
                ASSERT_NE(open, std::string::npos);
                // The opening tag is 11 bytes long, so with the tag at 0 a closing tag at 11 means
                // an empty span and fails; at least one byte must lie between them.
                EXPECT_GT(close, open + 11) << "the red span holds the clue: " << page;
            } else {
                // A redPage of 0 never equals a page number, so in a script without a clue each
                // text page comes through here.
                EXPECT_EQ(page.find("<color"), std::string::npos) << page;
                EXPECT_EQ(page.find("</color>"), std::string::npos) << page;
            }
        }
    }
}

TEST(MessageCatalogue, OnlyTheFourPairsShareATextAndNoLineIsBorrowed) {
    for (const auto& [a, b] : kSharedTexts) EXPECT_EQ(MessageConst::retMessage(a), MessageConst::retMessage(b)) << a;

    auto shared = [](const std::string& a, const std::string& b) {
        // Both orders are tried, so a pair may be written either way round in the list.
        for (const auto& [x, y] : kSharedTexts)
            if ((x == a && y == b) || (x == b && y == a)) return true;
        return false;
    };
    for (size_t i = 0; i < kCatalogue.size(); ++i)
        for (size_t j = i + 1; j < kCatalogue.size(); ++j)
            if (!shared(kCatalogue[i].key, kCatalogue[j].key)) {
                EXPECT_NE(MessageConst::retMessage(kCatalogue[i].key), MessageConst::retMessage(kCatalogue[j].key))
                    << kCatalogue[i].key << " " << kCatalogue[j].key;
            }

    // A text page said by two different people is a copy-paste slip, unless it comes from a
    // script the two share on purpose.
    std::set<std::string> sharedPages;
    // Pairs within one speaker are left out, since one person repeating a line needs no
    // permission.
    for (const auto& [a, b] : kSharedTexts)
        if (speakerOf(a) != speakerOf(b))
            for (const std::string& page : pagesOf(MessageConst::retMessage(a))) sharedPages.insert(page);
    std::map<std::string, std::set<std::string>> speakers;
    // Collects, for each text page, the people who say it; a person who repeats it counts once.
    // Commands are left out because different people may share them: USE:ITEM_PHONE appears for
    // both 1_0 and 1_2.
    for (const Entry& e : kCatalogue)
        for (const std::string& page : pagesOf(MessageConst::retMessage(e.key)))
            if (!looksLikeCommand(page)) speakers[page].insert(speakerOf(e.key));
    for (const auto& [page, who] : speakers)
        if (who.size() > 1) {
            EXPECT_TRUE(sharedPages.count(page)) << page;
        }
}

TEST(MessageCatalogue, PhoneCodeIsHintedButNeverSpelledOut) {
    const std::string friendTalk = MessageConst::retMessage("MESS_5_2_N");
    EXPECT_NE(friendTalk.find("月と日"), std::string::npos);
    EXPECT_NE(friendTalk.find("4桁"), std::string::npos);
    // The answer in half-width digits, in full-width digits and as a date, since a plain search
    // treats these as different texts.
    for (const char* digits : {"1030", "１０３０", "10月30日", "30日"}) {
        for (const Entry& e : kCatalogue)
            EXPECT_EQ(MessageConst::retMessage(e.key).find(digits), std::string::npos) << e.key << " " << digits;
    }
    EXPECT_NE(MessageConst::retMessage("MESS_7_1_N").find("7日目"), std::string::npos);
}

// Near misses of real keys: wrong case, a trailing space, a missing or incomplete last part, an
// extra zero. MESS_3_1_A must stay empty although A1 and A2 exist, so a lookup that trims, parses
// numbers or matches prefixes would fail here.
TEST(MessageCatalogue, UnknownKeysAreEmpty) {
    for (const char* key : {"", "mess_0_0_n", "Mess_0_0_N", "MESS_9_0_N", "MESS_-1_0_N", "MESS_0_3_N", "MESS_0_0",
                            "MESS_0_0_", "MESS_0_0_N ", "MESS_3_1_A", "MESS_7_1_A", "MESS_00_0_N", "LIER"})
        EXPECT_EQ(MessageConst::retMessage(key), "") << key;
}
