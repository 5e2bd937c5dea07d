// Static lookup tables of the game: items, towns, calendar, townspeople, hints, rules.
// Every lookup builds a new value; unknown keys give empty texts (or -1 for an index).
#pragma once
#include <array>
#include <string>
#include <vector>

namespace Const {

inline constexpr int ITEM_COUNT = 9;
inline constexpr int PLACE_COUNT = 9;
inline constexpr int HUMAN_COUNT = 3;
inline constexpr int START_PLACE = 7;
inline constexpr int LANDING_PLACE = 3;
inline constexpr int MAP_WIDTH = 3;
inline constexpr int MAP_HEIGHT = 3;
inline constexpr int LAST_DAY = 6;

// name, description, ending title
std::vector<std::string> retItemInfo(const std::string& item);
int retItemIndex(const std::string& itemName);
std::string retItemName(int index);

std::string retPlaceName(int index);
std::string retYoubi(int day);
std::string retHiruYoru(bool isHiru);
// The towns one move away from `index` (up, down, left, right, in that order).
std::vector<int> retNeighbours(int index);

std::string retHumanName(int pIndex, int hIndex);
std::string retHumanInfo(int pIndex, int hIndex);

// Hint texts: key is an item id or "LIER", index 0..2.
std::string retHintStr(const std::string& itemName, int index);
// The three pages of the rules window, a new array on every call.
std::vector<std::string> retHowtoMessage();

}  // namespace Const
