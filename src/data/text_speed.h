// The player's text speed ("TEXT_SPEED"): how fast the lines of a talk type out. Kept across runs like
// the sound setting; the normal speed is the one the lines were timed at.
#pragma once
#include <string>

class SaveStore;

namespace TextSpeed {

inline constexpr int SLOW = 0, NORMAL = 1, FAST = 2, INSTANT = 3;

int read(SaveStore& store);
// The next speed of the menu's cycle, written at once.
int cycle(SaveStore& store);
// 「おそい」「ふつう」「はやい」「一瞬」
std::string retLabel(int speed);
// How long a typed character (and a line break's pause) lasts, against the normal speed; 0 for a page
// shown whole at once.
double typingScale(int speed);

}  // namespace TextSpeed
