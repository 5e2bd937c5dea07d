// One page of the rules window, as the title and the exploration scene both show it: the page's
// text, where it stands ("2 / 4"), and a button that says 閉じる on the last page, where it closes.
#pragma once
#include <string>
#include <vector>

#include "engine/node.h"

struct RulesPageNodes {
    Node& text;
    Node& count;
    Node& nextLabel;
};

void showRulesPage(const std::vector<std::string>& pages, int index, const RulesPageNodes& nodes);
