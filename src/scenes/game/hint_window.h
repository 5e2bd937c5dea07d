// The hint window: three hints for every ending not reached yet and for the liar while he is at
// large, each unlocked by a rewarded video.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "scenes/game/game_part.h"

struct HintWindow : GamePart {
    explicit HintWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // HINT, HINT_LEFT, HINT_RIGHT, HINT_CLOSE, HINT_OPEN1..3

    // The entries from the save store: the endings not reached, then the liar while lierKbn is 0.
    void buildHintList();
    void setHintWindow();
    void openHintConfirm(int index);
    void hintConfirmOk();
    void openHintAnime();
    // Rewarded videos: set up at scene start; a reward earned opens the hint on the next frame.
    void setupAds();
    void update();

    BOUND_NODE(winHintObj);
    BOUND_NODE(hintTitleText);
    BOUND_NODES(hintHintTexts, 3);
    BOUND_NODES(hintLockImgs, 3);
    BOUND_NODES(hintLockBtns, 3);
    BOUND_COLOR(CL_WHITE_A);
    std::vector<std::vector<std::string>> allHintList;  // key, then the three states "0"/"1"
    int hintItemIndex = 0, selHintIndex = 0;
    AdRequest request;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool rewardFlg = false;

private:
    bool videoReady() const;
    void turn(int step);
};
