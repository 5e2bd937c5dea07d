/*
 * Builds a fresh list on each call: the fixed words, then each town followed by its people, then
 * the items, with repeated words left in.
 */
#include "data/no_break_words.h"

#include "data/const.h"

namespace NoBreakWords {

namespace {

// Words of the texts the layout would cut badly; names come from their own tables.
const std::vector<std::string> kWords{
    "開放しますか", "よろしいですか", "動画広告",
};

// A name "A・B" adds "A・B", "A" and "B". A name without a dot is its own only part, which the test
// against `name` skips, so it goes in once.
void addWithParts(std::vector<std::string>& out, const std::string& name) {
    if (name.empty()) return;
    out.push_back(name);
    const std::string dot = "・";
    for (size_t start = 0;;) {
        size_t at = name.find(dot, start);
        std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (!part.empty() && part != name) out.push_back(part);
        if (at == std::string::npos) break;
        start = at + dot.size();
    }
}

}  // namespace

std::vector<std::string> all() {
    std::vector<std::string> out = kWords;
    for (int t = 0; t < Const::PLACE_COUNT; ++t) {
        addWithParts(out, Const::retPlaceName(t));
        for (int p = 0; p < Const::HUMAN_COUNT; ++p) addWithParts(out, Const::retHumanName(t, p));
    }
    for (int i = 0; i < Const::ITEM_COUNT; ++i) addWithParts(out, Const::retItemInfo(Const::retItemName(i))[0]);
    return out;
}

}  // namespace NoBreakWords
