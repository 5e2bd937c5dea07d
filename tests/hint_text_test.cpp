/*
 * Pins the hint texts and the rules pages to what the player should read. Const::retHintStr gives
 * up to three texts per key: index 0 names the required item, and 1 and 2 are clues that must
 * differ. Const::retHowtoMessage gives three pages, which are cut into lines to check their
 * layout. Several texts are compared literally, so rewording one means changing it here too.
 */
#include <gtest/gtest.h>

#include "text_checks.h"

#include <string>
#include <vector>

#include "data/const.h"

namespace {


// Empty pieces are kept: "a\nb" gives two lines and "a\n" gives "a" and "". The line counts in
// RulesPages therefore also notice a stray newline at the end of a page.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

// The loops below run over this list, so a new key gets its length and range checks only once it
// is added here.
const std::vector<std::string> kHintKeys{"ITEM_NONE",   "ITEM_FISH",   "ITEM_PHONE_LOCK", "ITEM_PHONE_UNLOCK",
                                         "ITEM_MONEY",  "ITEM_WEAPON", "ITEM_FLOWER",     "ITEM_LETTER",
                                         "ITEM_MIRROR", "LIER"};

}  // namespace

TEST(HintText, RequiredItemLines) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ITEM_NONE", "必要アイテム：「なし」"},
        {"ITEM_FISH", "必要アイテム：「活きのいい魚」"},
        {"ITEM_PHONE_LOCK", "必要アイテム：「スマートフォン」"},
        {"ITEM_PHONE_UNLOCK", "必要アイテム：\n「ロックを解除したスマートフォン」"},
        {"ITEM_MONEY", "必要アイテム：「お礼のお金」"},
        {"ITEM_WEAPON", "必要アイテム：「光線銃」"},
        {"ITEM_FLOWER", "必要アイテム：「バラの花束」"},
        {"ITEM_LETTER", "必要アイテム：「謝罪の手紙」"},
        {"ITEM_MIRROR", "必要アイテム：「手鏡」"},
    };
    for (const auto& [key, text] : cases) EXPECT_EQ(Const::retHintStr(key, 0), text) << key;
    // LIER is a valid key but asks for no item, so its first text must not carry the item heading.
    EXPECT_EQ(Const::retHintStr("LIER", 0).find("必要アイテム"), std::string::npos);
}

TEST(HintText, ThreePhoneRoutesShareTheirFirstClue) {
    const std::string shared = Const::retHintStr("ITEM_PHONE_LOCK", 1);
    EXPECT_NE(shared.find("クデスナムロ"), std::string::npos);
    // Compared with the first route's text rather than a literal, so the shared clue can be
    // reworded without touching these lines.
    EXPECT_EQ(Const::retHintStr("ITEM_PHONE_UNLOCK", 1), shared);
    EXPECT_EQ(Const::retHintStr("ITEM_MONEY", 1), shared);
    // The detective lives in the same town, but his clue must not read as the woman's.
    EXPECT_NE(Const::retHintStr("ITEM_MIRROR", 1), shared);
}

TEST(HintText, EveryHintIsShortAndDistinctWithinItsKey) {
    for (const auto& key : kHintKeys) {
        for (int i = 0; i < 3; ++i) {
            const std::string hint = Const::retHintStr(key, i);
            EXPECT_FALSE(hint.empty()) << key << ' ' << i;
            EXPECT_LE(visibleLength(hint), 60u) << key << ' ' << i;
        }
        EXPECT_NE(Const::retHintStr(key, 1), Const::retHintStr(key, 2)) << key;
    }
}

TEST(HintText, UnknownKeysAndIndicesAreEmpty) {
    for (const auto& key : kHintKeys) {
        EXPECT_EQ(Const::retHintStr(key, -1), "") << key;
        EXPECT_EQ(Const::retHintStr(key, 3), "") << key;
    }
    // Near misses of real keys: lookup is exact, with no case folding and no prefix match.
    for (const char* key : {"", "lier", "ITEM_", "item_fish", "DATA_HINT_LIER"}) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Const::retHintStr(key, i), "") << key << ' ' << i;
    }
}

TEST(HintText, RulesPages) {
    auto pages = Const::retHowtoMessage();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(Const::retHowtoMessage(), pages);

    auto premise = lines(pages[0]);
    EXPECT_EQ(premise.size(), 1u) << "the premise is one paragraph";

    auto moves = lines(pages[1]);
    ASSERT_EQ(moves.size(), 7u);
    EXPECT_EQ(moves[0], "細かいルールです。");
    // Seven lines in all: a heading, five bullets, then an indented example without a bullet.
    for (size_t i = 1; i <= 5; ++i) EXPECT_TRUE(moves[i].starts_with("・")) << moves[i];
    EXPECT_EQ(moves[6], "\u3000\u3000例）昼→夜→次の日の昼");
    EXPECT_NE(moves[1].find("「地図」"), std::string::npos);

    auto limits = lines(pages[2]);
    ASSERT_EQ(limits.size(), 4u);
    EXPECT_EQ(limits[0], "細かいルールです。");
    for (size_t i = 1; i <= 3; ++i) EXPECT_TRUE(limits[i].starts_with("・")) << limits[i];

    // The rules window is larger than the dialogue box, but a page must still fit it.
    for (const auto& page : pages) EXPECT_LE(visibleLength(page), 150u);
}
