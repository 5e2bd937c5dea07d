// One typography for every text the player reads: scripts, the accusation, endings, hints, rules,
// item and townspeople texts, and the texts of the scene files.
//
// The house rules: 「……」 in pairs, never a lone 「…」; after ！ or ？ a full-width space before more
// text; full-width ！ and ？ only; no half-width space inside Japanese text; one spelling per word;
// counts in Arabic digits. Besides, each person keeps one spelling of their dialect, and the alien's
// polite endings are always katakana.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"
#include "engine/text_layout.h"

namespace {

// The place goes into the failure message, so that a faulty text can be found in its script.
struct Text {
    std::string where;
    std::string text;
};

// Texts are cut the way the game cuts them.
using Records::split;

// Pages that steer the game instead of being read. GET: and USE: match by their prefix, the other
// words only as a whole page. A command missing from the set would be checked as spoken text.
bool isCommandPage(const std::string& page) {
    static const std::set<std::string> words{"FADE",  "MIRROR", "DISP_GIRL",    "LIER1",      "LIER2",
                                             "LIER3", "LIER_SUCCESS", "LIER_FAILED"};
    return page.starts_with("GET:") || page.starts_with("USE:") || words.count(page) != 0;
}

// Expects the part after "$$$", not the whole page.
bool isEndingCommand(const std::string& body) {
    static const std::set<std::string> words{"BACK",   "END",    "SOUND",  "FLOWER", "FISH",  "LETTER", "TEAR",
                                             "ANGRY",  "ATTACK", "PHOTO1", "PHOTO2", "PHOTO3", "MIRROR"};
    return words.count(body) != 0;
}

// The suffixes a conversation key may end in. Combinations without a script are skipped, and a
// script under a suffix not listed here is not checked at all.
const std::vector<std::string> kVariants{"N", "A", "B", "C", "D", "A1", "A2", "B1", "B2", "C1", "C2", "X", "Y", "Z"};

// Conversation pages by speaker ("3_1"), commands left out.
std::map<std::string, std::vector<Text>> conversationPages() {
    std::map<std::string, std::vector<Text>> bySpeaker;
    for (int t = 0; t < Const::PLACE_COUNT; ++t)
        for (int p = 0; p < Const::HUMAN_COUNT; ++p)
            for (const std::string& v : kVariants) {
                // In "MESS_3_1_C1" the three characters from position 5 are "3_1", the speaker.
                // That cut holds as long as town and person are single digits.
                const std::string key = "MESS_" + std::to_string(t) + "_" + std::to_string(p) + "_" + v;
                const std::string script = MessageConst::retMessage(key);
                if (script.empty()) continue;
                const std::vector<std::string> pages = split(script, "###");
                // Page numbers count from 1 and include the command pages, so they match the
                // position in the script.
                for (size_t i = 0; i < pages.size(); ++i)
                    if (!isCommandPage(pages[i]))
                        bySpeaker[key.substr(5, 3)].push_back({key + " page " + std::to_string(i + 1), pages[i]});
            }
    return bySpeaker;
}

// Accusation pages said by the accused, by speaker, verdict marks taken off.
std::map<std::string, std::vector<Text>> accusedPages() {
    std::map<std::string, std::vector<Text>> bySpeaker;
    for (int t = 0; t < Const::PLACE_COUNT; ++t)
        for (int p = 0; p < Const::HUMAN_COUNT; ++p) {
            // The same form as the keys of conversationPages, so that the two maps can be merged
            // person by person.
            const std::string who = std::to_string(t) + "_" + std::to_string(p);
            const std::vector<std::string> pages = split(MessageConst::retLierMessage(t, p), "###");
            for (size_t i = 0; i < pages.size(); ++i) {
                const std::vector<std::string> parts = split(pages[i], ":");
                // A page reads "0:text" when the accused speaks and "1:text" when the player does.
                // Pages that do not split into exactly two parts are left out.
                if (parts.size() != 2 || parts[0] != "0" || isCommandPage(parts[1])) continue;
                std::string text = parts[1];
                // The mark is cut by its length in bytes, which is 3 for 〇 and 2 for × in UTF-8,
                // so the text after it stays valid.
                for (const std::string mark : {"〇", "×"})
                    if (text.starts_with(mark)) text = text.substr(mark.size());
                bySpeaker[who].push_back({"accusation of " + who + " page " + std::to_string(i + 1), text});
            }
        }
    return bySpeaker;
}

std::vector<Text> playerAccusationPages() {
    std::vector<Text> out;
    for (int t = 0; t < Const::PLACE_COUNT; ++t)
        for (int p = 0; p < Const::HUMAN_COUNT; ++p)
            for (const std::string& page : split(MessageConst::retLierMessage(t, p), "###")) {
                const std::vector<std::string> parts = split(page, ":");
                if (parts.size() == 2 && parts[0] == "1") out.push_back({"accusation, the player", parts[1]});
            }
    return out;
}

const std::vector<std::string> kItems{"ITEM_NONE",  "ITEM_FISH",   "ITEM_PHONE_LOCK", "ITEM_PHONE_UNLOCK", "ITEM_MONEY",
                                      "ITEM_WEAPON", "ITEM_FLOWER", "ITEM_LETTER",     "ITEM_MIRROR"};

struct EndingLine {
    std::string where;
    // The number in front of "$$$"; 0 is the alien.
    int speaker;
    std::string body;
};

std::vector<EndingLine> endingLines() {
    std::vector<EndingLine> out;
    for (const std::string& item : kItems) {
        const std::vector<std::string> pages = MessageConst::retEndingMessage(item);
        for (size_t i = 0; i < pages.size(); ++i) {
            const size_t at = pages[i].find("$$$");
            // Pages without the marker name no speaker and are skipped. In the rest, the body
            // starts three characters after the marker's position.
            if (at == std::string::npos) continue;
            const std::string body = pages[i].substr(at + 3);
            // stoi throws when no number stands in front of the marker, which fails the test
            // instead of dropping the line. Pages count from 0 here.
            if (!isEndingCommand(body))
                out.push_back({item + " page " + std::to_string(i), std::stoi(pages[i].substr(0, at)), body});
        }
    }
    return out;
}

void collectSceneTexts(const nlohmann::json& j, const std::string& file, std::vector<Text>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A string under "text" is taken; anything else is searched further, so a "text" that
            // holds an object is still walked. Plain numbers and strings under other keys end the
            // search.
            if (it.key() == "text" && it->is_string()) out.push_back({file, it->get<std::string>()});
            else collectSceneTexts(*it, file, out);
        }
    } else if (j.is_array()) {
        for (const auto& e : j) collectSceneTexts(e, file, out);
    }
}

std::vector<Text> sceneTexts() {
    std::vector<Text> out;
    const std::filesystem::path dir = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "scenes";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // The last two arguments make broken JSON throw and let the files contain comments. A file
        // that cannot be parsed therefore fails the test instead of adding no texts.
        collectSceneTexts(nlohmann::json::parse(in, nullptr, true, true), entry.path().filename().string(), out);
    }
    return out;
}

std::vector<Text> everyText() {
    std::vector<Text> all;
    for (auto& [who, pages] : conversationPages()) all.insert(all.end(), pages.begin(), pages.end());
    for (auto& [who, pages] : accusedPages()) all.insert(all.end(), pages.begin(), pages.end());
    for (const Text& t : playerAccusationPages()) all.push_back(t);
    for (const EndingLine& e : endingLines()) all.push_back({e.where, e.body});
    // The accusation has hints as well but is not an item, so its key is added to a copy of the
    // list, and kItems stays right for the item texts below.
    for (const std::string& key : [] {
             std::vector<std::string> keys = kItems;
             keys.push_back("LIER");
             return keys;
         }())
        for (int i = 0; i < 3; ++i) all.push_back({"hint " + key, Const::retHintStr(key, i)});
    for (const std::string& page : Const::retHowtoMessage()) all.push_back({"rules", page});
    for (const std::string& item : kItems)
        for (const std::string& part : Const::retItemInfo(item)) all.push_back({"item " + item, part});
    for (int t = 0; t < Const::PLACE_COUNT; ++t) {
        all.push_back({"town", Const::retPlaceName(t)});
        for (int p = 0; p < Const::HUMAN_COUNT; ++p) {
            all.push_back({"person", Const::retHumanName(t, p)});
            all.push_back({"person", Const::retHumanInfo(t, p)});
        }
    }
    for (const Text& t : sceneTexts()) all.push_back(t);
    return all;
}

std::u32string visible(const std::string& text) {
    std::u32string out;
    for (const StyledChar& c : parseMarkup(text)) out += c.cp;
    return out;
}

// Kana, kanji and the full-width forms lie above this bound. The ellipsis … lies below it, so a
// half-width space next to nothing but … is not reported.
bool isWide(char32_t c) { return c >= 0x3000; }

bool oneOf(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Texts given in this exact form elsewhere in the game: the ending title spelled as one word, and
// the day line's own half-width spacing copied into the scene files as their first state.
const std::set<std::string> kGivenForms{"激撮！スクープゲット！", "1日目 月曜日 (昼)"};

// What is wrong with a text, or "" when nothing is.
std::string typographyFault(const std::string& text) {
    const std::u32string s = visible(text);
    for (size_t i = 0; i < s.size(); ++i) {
        const char32_t c = s[i];
        if (c == U'!' || c == U'?') return "half-width ! or ?";
        if (c == U'…') {
            // The whole run is measured at once: two or six in a row are fine, five leave one
            // without a partner.
            size_t run = 0;
            while (i + run < s.size() && s[i + run] == U'…') ++run;
            if (run % 2) return "「…」 not in pairs";
            // Stops on the last character of the run, because the loop's own step then moves past
            // it.
            i += run - 1;
            continue;
        }
        if (c == U'！' || c == U'？') {
            // A run such as ！？ counts as one mark, so the space is asked for after the last of
            // them and not between them.
            size_t next = i + 1;
            while (next < s.size() && (s[next] == U'！' || s[next] == U'？')) ++next;
            // At the end of the text nothing is needed, and a line break or a closing bracket may
            // follow directly, as in 「うそつき？」.
            if (next < s.size() && !oneOf(U"\u3000\n」』）】", s[next]))
                return "no full-width space after ！ or ？";
            i = next - 1;
            continue;
        }
        // A wide character on either side is enough to make the space a fault. Between two Latin
        // words it passes.
        if (c == U' ' && ((i > 0 && isWide(s[i - 1])) || (i + 1 < s.size() && isWide(s[i + 1]))))
            return "half-width space in Japanese text";
        // A numeral is a fault only with a listed counter right after it: 十キロ is reported, while
        // 三日三晩 passes because 日 alone is not on the list. For the last character, i + 1 equals the
        // length, which compare still accepts.
        if (oneOf(U"一二三四五六七八九十", c)) {
            for (const std::u32string counter : {U"日目", U"キロ", U"本目", U"枚", U"桁", U"年"})
                if (s.compare(i + 1, counter.size(), counter) == 0) return "a count in kanji numerals";
        }
    }
    // Searched in the raw text, so a tag in the middle of a word would hide it. The forms are
    // spelled out so that やってくれ stays allowed.
    for (const char* variant : {"ケンカ", "やってくる", "やってきま", "やってきた"})
        if (text.find(variant) != std::string::npos) return std::string("spelling ") + variant;
    return "";
}

}  // namespace

TEST(Typography, TheRulesCatchWhatTheyAreFor) {
    struct Case {
        const char* text;
        bool fine;
    } cases[] = {
        {"えっと……そうだな。", true},
        {"えっと…そうだな。", false},
        {"…………", true},
        {"……………", false},
        {"なにぃ！？　あいつ", true},
        {"なにぃ！？あいつ", false},
        {"なにぃ！？ あいつ", false},
        {"なにぃ!?", false},
        {"「うそつき？」ボタン", true},
        {"本当に？\n（半日消費）", true},
        {"SNSに上げたくない？　<color=red>北</color>", true},
        {"毎朝十キロ", false},
        {"毎朝10キロ", true},
        {"三日三晩", true},
        {"ケンカ中", false},
        {"宇宙人がやってきます", false},
        {"言ってやってくれ！", true},
    };
    // Checks that a fault is found, not which one, since the function returns at the first.
    for (const Case& c : cases) EXPECT_EQ(typographyFault(c.text).empty(), c.fine) << c.text;
}

TEST(Typography, EveryTextOfTheGame) {
    const std::vector<Text> all = everyText();
    // Without a lower bound, lookups that return nothing would leave the loop below with nothing
    // to check and the test would pass.
    ASSERT_GT(all.size(), 500u) << "the scripts and scene files were found";
    for (const Text& t : all) {
        // The whole text must match, so a longer text that merely contains one of these forms is
        // still checked.
        if (kGivenForms.count(t.text)) continue;
        const std::string fault = typographyFault(t.text);
        EXPECT_EQ(fault, "") << t.where << ": " << t.text;
    }
}

TEST(Typography, EachPersonSpellsTheirDialectOneWay) {
    // Drawn-out endings are written with a small kana or a full one, never both by one person.
    const std::vector<std::pair<std::string, std::string>> pairs{{"ねぇ", "ねえ"}, {"てぇ", "てえ"}, {"めぇ", "めえ"}};
    auto byPerson = conversationPages();
    // Indexing creates the entry when a person has accusation pages but no conversation.
    for (auto& [who, pages] : accusedPages()) byPerson[who].insert(byPerson[who].end(), pages.begin(), pages.end());
    for (const auto& [who, pages] : byPerson)
        for (const auto& [small, full] : pairs) {
            // One example of each spelling is kept, the last one found, so that a failure shows
            // both texts side by side.
            std::string withSmall, withFull;
            for (const Text& t : pages) {
                if (t.text.find(small) != std::string::npos) withSmall = t.where + ": " + t.text;
                if (t.text.find(full) != std::string::npos) withFull = t.where + ": " + t.text;
            }
            EXPECT_TRUE(withSmall.empty() || withFull.empty()) << withSmall << "\n" << withFull;
        }
}

TEST(Typography, TheAliensPoliteEndingsAreKatakana) {
    // The long vowel mark ー lies outside this range; it is stripped from the end of a sentence
    // before the test is used.
    auto isKatakana = [](char32_t c) { return c >= U'ァ' && c <= U'ヺ'; };
    for (const EndingLine& e : endingLines()) {
        if (e.speaker != 0) continue;
        SCOPED_TRACE(e.where + ": " + e.body);
        for (const char* plain : {"です", "ます", "ました", "ません", "ください", "でした", "ましょう"})
            EXPECT_EQ(e.body.find(plain), std::string::npos) << plain;
        // A sentence may end in a noun, a quote or a trailing-off, but not in a plain verb or adjective.
        const std::u32string s = visible(e.body);
        size_t start = 0;
        // Runs one step past the end, so that a last sentence without a closing mark is checked
        // too.
        for (size_t i = 0; i <= s.size(); ++i) {
            if (i < s.size() && !oneOf(U"。！？", s[i])) continue;
            std::u32string sentence = s.substr(start, i - start);
            while (!sentence.empty() && (sentence.back() == U'…' || sentence.back() == U'ー')) sentence.pop_back();
            // A plain ending is allowed when katakana stands right before it: ダメだ passes because
            // of メ, 行くのだ fails because of の. A sentence that consists of the ending alone fails as
            // well.
            for (const std::u32string plain : {U"る", U"た", U"ない", U"だ", U"ので"})
                if (sentence.ends_with(plain) && !(sentence.size() > plain.size() &&
                                                   isKatakana(sentence[sentence.size() - plain.size() - 1])))
                    ADD_FAILURE() << "plain ending";
            start = i + 1;
        }
    }
}

TEST(Typography, TheLetterReadsTheSameWhereverItIsRead) {
    auto quoted = [](const std::string& text) {
        // The result keeps the opening bracket and leaves out the closing one, which does not
        // matter as both sides are cut alike. Empty means that the page quotes nothing.
        const size_t open = text.find("『"), close = text.find("』");
        return open == std::string::npos || close == std::string::npos ? std::string() : text.substr(open, close - open);
    };
    std::string inTown;
    for (const std::string& page : split(MessageConst::retMessage("MESS_3_1_C1"), "###"))
        if (!quoted(page).empty()) inTown = quoted(page);
    std::string inEnding;
    for (const std::string& page : MessageConst::retEndingMessage("ITEM_LETTER"))
        if (!quoted(page).empty()) inEnding = quoted(page);
    // Two letters that were not found would both be empty and compare equal, so this has to come
    // first.
    ASSERT_FALSE(inTown.empty());
    EXPECT_EQ(inTown, inEnding);
}
