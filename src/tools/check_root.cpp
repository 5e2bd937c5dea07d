/*
 * Explores the grid by depth-first recursion, with town numbers running row by row. Each call
 * copies the visited list, so sibling branches do not see each other's towns.
 */
#include "tools/check_root.h"

#include <algorithm>

void CheckRoot::start() {
    dic.clear();
    go(0, 7, {});
}

void CheckRoot::go(int count, int index, const std::vector<int>& list) {
    std::vector<int> visited = list;
    auto at = std::lower_bound(visited.begin(), visited.end(), index);
    // Sorted and without duplicates, so the route 7, 4, 1 gives the key "1-4-7-", as does any
    // order of those towns.
    if (at == visited.end() || *at != index) visited.insert(at, index);

    if (count == 65) {
        ++sumRootCount;
        if (index == goal) {
            ++successRootCount;
            std::string key;
            for (int town : visited) key += std::to_string(town) + "-";
            dic.emplace(key, "ok");
        }
        return;
    }
    // A move from 60 lands on 70 and is dropped uncounted; only a rest reaches 65 from there.
    if (count > 65) return;

    std::vector<std::pair<int, int>> steps;
    if (index - width >= 0) steps.push_back({index - width, count + 10});
    if (index + width < width * height) steps.push_back({index + width, count + 10});
    if (index % width != 0) steps.push_back({index - 1, count + 10});
    if (index % width != width - 1) steps.push_back({index + 1, count + 10});
    steps.push_back({index, count + 5});
    for (const auto& [next, c] : steps) go(c, next, visited);
}
