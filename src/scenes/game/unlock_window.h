// The lost phone's lock screen: four dials that each step 0..9.
#pragma once
#include <array>
#include <string>

#include "scenes/game/game_part.h"

struct UnlockWindow : GamePart {
    explicit UnlockWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // unlock:DEFAULT, unlock:CLOSE, unlock:0..3
    // The code the brat's and the friend's talk give away, one digit per dial.
    static constexpr std::array<int, 4> CODE{1, 0, 3, 0};

    void openUnlock();  // only while the locked phone is held
    void pushUnlockBtn(const std::string& btnName);

    BOUND_NODE(winUnlockObj);
    BOUND_NODE(winUnlockDefaultImg);
    BOUND_NODE(winUnlockInputObj);
    BOUND_NODES(winUnlockImgs, 4);
    BOUND_NODE(winUnlockBtnObj);
    BOUND_NODE(winUnlockCloseBtn);
    BOUND_PICTURES(numSps, 10);  // digit pictures
    std::array<int, 4> unlockArray{};
};
