// Words a line break must never cut: every person's and town's name (whole and each part), the item
// names, and the words the layout would otherwise split where a reader would not.
#pragma once
#include <string>
#include <vector>

namespace NoBreakWords {

std::vector<std::string> all();

}  // namespace NoBreakWords
