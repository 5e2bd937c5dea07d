// Route counter: walks every sequence of moves (10, a day) and rests (5, half a day) from the start
// town until the run's 65 is used up, and counts the routes that end in `goal`.
#pragma once
#include <map>
#include <string>
#include <vector>

class CheckRoot {
public:
    int sumRootCount = 0;
    int successRootCount = 0;
    int width = 3;
    int height = 3;
    int goal = 1;
    std::map<std::string, std::string> dic;

    // What starting the counter does: a fresh `dic`, then every route from town 7.
    void start();
    void go(int count, int index, const std::vector<int>& list);
};
