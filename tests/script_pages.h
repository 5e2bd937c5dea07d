// Every page of the conversation, accusation and ending scripts a player reads, for the tests that lay
// them out: command pages and speaker marks left out (a command page is a single word or a prefixed
// code and never shown).
#pragma once
#include <string>
#include <vector>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"

struct ScriptPage {
    std::string where;
    std::string text;
};

inline bool isShownPage(const std::string& t) { return !t.empty() && t.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != 0; }

// Pages of the town: conversations and accusations, shown in the message box.
inline std::vector<ScriptPage> townPages() {
    std::vector<ScriptPage> out;
    for (int t = 0; t < Const::PLACE_COUNT; ++t)
        for (int p = 0; p < Const::HUMAN_COUNT; ++p) {
            for (const char* v : {"N", "A", "B", "C", "D", "A1", "A2", "B1", "B2", "C1", "C2", "X", "Y", "Z"}) {
                const std::string key = "MESS_" + std::to_string(t) + "_" + std::to_string(p) + "_" + v;
                for (const std::string& page : Records::split(MessageConst::retMessage(key), "###"))
                    if (isShownPage(page)) out.push_back({key, page});
            }
            for (const std::string& page : Records::split(MessageConst::retLierMessage(t, p), "###")) {
                const size_t colon = page.find(':');
                std::string text = colon == std::string::npos ? page : page.substr(colon + 1);
                for (const std::string mark : {"〇", "×"})
                    if (text.starts_with(mark)) text = text.substr(mark.size());
                if (isShownPage(text)) out.push_back({"accusation " + std::to_string(t) + "_" + std::to_string(p), text});
            }
        }
    return out;
}

// Pages of the nine endings, shown in the ending's dialogue panel.
inline std::vector<ScriptPage> endingPages() {
    std::vector<ScriptPage> out;
    for (int i = 0; i < Const::ITEM_COUNT; ++i)
        for (const std::string& page : MessageConst::retEndingMessage(Const::retItemName(i))) {
            const size_t at = page.find("$$$");
            const std::string body = at == std::string::npos ? page : page.substr(at + 3);
            if (isShownPage(body)) out.push_back({"ending " + Const::retItemName(i), body});
        }
    return out;
}
