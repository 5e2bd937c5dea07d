// The comma records of the save store: decimal fields joined by ",".
#pragma once
#include <string>
#include <vector>

namespace Records {

// Splits at every `sep`, keeping empty parts: "a###" gives "a" and "" (scripts keep empty pages).
std::vector<std::string> split(const std::string& text, const std::string& sep);
// Splits at "," keeping every field as text (the hint records work on texts).
inline std::vector<std::string> splitFields(const std::string& text) { return split(text, ","); }

// Parses the first `count` fields as non-negative decimal integers. A record that is too short or
// has a field that is not a number reads as `def` (parsed the same way), so a damaged value never
// breaks the game.
std::vector<int> parseInts(const std::string& text, size_t count, const std::string& def);

std::string joinInts(const std::vector<int>& values);

// The hint record key of an item index, or of the liar for -1.
std::string hintKey(int itemIndex);

}  // namespace Records
