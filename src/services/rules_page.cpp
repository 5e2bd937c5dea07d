/*
 * Fills the three nodes from a zero-based index; out of range blanks the text, and a list of one
 * page shows no counter.
 */
#include "services/rules_page.h"

void showRulesPage(const std::vector<std::string>& pages, int index, const RulesPageNodes& nodes) {
    const int count = static_cast<int>(pages.size());
    const bool inRange = index >= 0 && index < count;
    nodes.text.text = inRange ? pages[static_cast<size_t>(index)] : "";
    nodes.count.text = count > 1 ? std::to_string(index + 1) + " / " + std::to_string(count) : "";
    nodes.nextLabel.text = index + 1 >= count ? "閉じる" : "次へ";
}
