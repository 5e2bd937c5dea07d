// The soak's sense of the story. Each run of the exploration scene has a goal: one of the nine things
// to hold when the alien lands, the liar, or none at all. The goal makes some of the buttons on screen
// likelier (the townsperson whose talk moves that story on, the way toward the town where the next
// step waits, yes to an item the goal needs, the panes and dials that are not right yet) and some less
// likely (handing over what the goal needs, a move that leaves no time to reach the landing town).
// It only weights: the monkey still taps any reachable button at random, so every run strays.
#pragma once
#include <string>

class GameMgr;

class StoryBias {
public:
    static constexpr int NO_GOAL = -1;
    static constexpr int LIAR_GOAL = 9;  // after the nine item indices

    // goal: an item index 0..8, LIAR_GOAL or NO_GOAL.
    void startRun(int goal) { goal_ = goal; }
    int goal() const { return goal_; }
    // How much likelier than usual tapping `action` is now: 1 when the goal does not care.
    double weight(const GameMgr& g, const std::string& action) const;

private:
    int goal_ = NO_GOAL;
};
