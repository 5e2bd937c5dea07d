// The title scene's controller: the first screen of the game and the one every run returns to.
//   title_mgr.cpp   scene start, per-frame update, the action table, rules window, links and share,
//                   the one-time copy of the share picture, rewarded-video set-up
//   gallery.cpp     the endings gallery (TitleRowMgr), the liar's wanted poster, the reveal by video
// Scene file: assets/scenes/title.json. Every node field is bound by its own name as the controller is
// built; a missing one stops the load with an error naming the file and the node.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/action_table.h"
#include "engine/ads.h"
#include "engine/app.h"
#include "engine/bound_nodes.h"
#include "engine/controller.h"
#include "services/sound_mgr.h"

class TitleMgr;

// One row of the endings gallery. Nodes: "rowMgrArray[i]" (panel) with ".itemImg", ".titleNameText",
// ".itemText", ".clearObj" and ".rowBtnObj" (button, action "row:i").
class TitleRowMgr : public BoundNodes {
public:
    TitleRowMgr(TitleMgr& mgr, int index);

    TitleMgr& mgr;
    BOUND_NODE(itemImg);
    BOUND_NODE(titleNameText);
    BOUND_NODE(itemText);
    BOUND_NODE(clearObj);
    BOUND_NODE(rowBtnObj);

    // kbn: 0 hidden, 1 reached, 2 revealed (its first hint is unlocked).
    void setInfo(int kbn, const std::string& itemName);
};

class TitleMgr final : public SceneController, public BoundNodes {
public:
    static constexpr int ROW_COUNT = 9;
    using Actions = ActionTable<TitleMgr>;

    explicit TitleMgr(SceneContext& ctx);
    ~TitleMgr() override;
    // The tap actions the scene file may use: the rows of the scene's action table.
    static bool acceptsAction(const std::string& action);
    static const Actions& actions();

    void start() override;
    void update() override;
    void pushAction(const std::string& action) override;
    // Runs a tap action as if its button was tapped (an unknown one does nothing).
    void pushBtn(const std::string& btnName) { pushAction(btnName); }
    void pushRowBtn(int index);

    SceneContext& ctx;
    Scene& scene;
    SoundMgr soundMgr;
    BOUND_NODE(mainObj);
    BOUND_NODE(mainBgImg);
    BOUND_NODE(titleLogoObj);
    BOUND_NODE(clearCountText);
    BOUND_NODE(shareBtnObj);     // the share text says the endings are complete: offered only then
    BOUND_NODE(shareLockedObj);
    BOUND_NODE(footerObj);
    BOUND_NODE(winHowtoObj);
    BOUND_NODE(howtoText);
    BOUND_NODE(howtoPageText);
    BOUND_NODE(howtoNextText);
    BOUND_NODE(endingObj);
    BOUND_NODE(endingHeaderObj);
    BOUND_NODE(endingScrollObj);
    BOUND_NODE(rtEndingScroll);
    BOUND_NODE(eHintWindowObj);
    BOUND_NODE(eHintBtnObj);
    BOUND_NODE(eHintWaitObj);
    BOUND_NODE(eWantedImg);
    BOUND_NODE(eWantedTitleText);
    BOUND_NODE(eWantedNameText);
    BOUND_NODE(fadeImg);
    BOUND_NODE(adImg);
    BOUND_NODE(rtFadeImg);
    BOUND_NODE(rtHowtoBackImg);
    BOUND_NODE(rtLeftBarImg);
    BOUND_NODE(rtRightBarImg);
    BOUND_NODE(rtUpBarImg);
    BOUND_NODE(rtDownBarImg);
    // The reset asks first: one stray tap must not wipe every ending.
    BOUND_NODE(winInitObj);
    BOUND_PICTURES(itemSps, ROW_COUNT);  // by item index
    BOUND_TEXT(lierFSp);
    BOUND_TEXT(lierNFSp);
    BOUND_TEXT(hatenaSp);
    std::vector<TitleRowMgr> rowMgrArray;
    std::vector<std::string> howtoMessageArray;
    int howtoIndex = 0;
    int selHintIndex = 0;
    AdRequest request;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool rewardFlg = false;
    Vec2 canvasSize;

private:
    // title_mgr.cpp
    void setDisplay();
    void setupAds();
    void setAd();
    void CreateAndLoadRewardedAd();
    void startRun();
    void openRules();
    void nextRule();
    void showGallery(bool shown);
    void askVideo();
    Routine LoadPng();
    Routine Share();
    // gallery.cpp
    void fillGallery();
    Routine openHintAnime();
};
