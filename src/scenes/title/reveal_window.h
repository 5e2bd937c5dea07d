// The reveal window of the gallery: a hidden row's button asks whether to watch a rewarded video;
// the reward reveals that row's required item (its first hint) on the next frame.
#pragma once
#include <memory>

#include "engine/ads.h"
#include "engine/routine.h"
#include "scenes/title/title_part.h"

class RevealWindow : public TitlePart {
public:
    explicit RevealWindow(TitleMgr& t) : TitlePart(t) {}
    static TitleActions::Rows rows();  // HINT_YES, HINT_NO

    // A hidden row's button: the window opens for row `index`.
    void pushRowBtn(int index);
    // Creates and loads the rewarded video (the waiting sign shows until it is loaded).
    void loadVideo();
    // Every frame: a reward earned starts the reveal.
    void update();
    // The reveal of row selHintIndex: its item fades in and its first hint is stored.
    Routine openHintAnime();

    BOUND_NODE(eHintWindowObj);
    BOUND_NODE(eHintBtnObj);
    BOUND_NODE(eHintWaitObj);
    int selHintIndex = 0;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool rewardFlg = false;
};
