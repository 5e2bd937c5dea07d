// The title scene's controller: the first screen of the game and the one every run returns to.
//   title_mgr.cpp   scene start, per-frame update, the dispatcher, rules window, links and share,
//                   the one-time copy of the share picture, rewarded-video set-up
//   gallery.cpp     the endings gallery (TitleRowMgr), the liar's wanted poster, the reveal by video
// Scene file: assets/scenes/title.json. Every node field is bound by name when the scene starts; a
// missing one stops the load with an error naming the file and the node.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/app.h"
#include "engine/controller.h"
#include "services/sound_mgr.h"

class TitleMgr;

// One row of the endings gallery. Nodes: "rowMgrArray[i]" (panel) with ".itemImg", ".titleNameText",
// ".itemText", ".clearObj" and ".rowBtnObj" (button, action "row:i").
class TitleRowMgr {
public:
    TitleMgr* mgr = nullptr;
    Node* itemImg = nullptr;
    Node* titleNameText = nullptr;
    Node* itemText = nullptr;
    Node* clearObj = nullptr;
    Node* rowBtnObj = nullptr;

    // kbn: 0 hidden, 1 reached, 2 revealed (its first hint is unlocked).
    void setInfo(int kbn, const std::string& itemName);
};

class TitleMgr final : public SceneController {
public:
    static constexpr int ROW_COUNT = 9;

    explicit TitleMgr(SceneContext& ctx);
    ~TitleMgr() override;
    // The tap actions the scene file may use: the dispatcher's commands and "row:N".
    static bool acceptsAction(const std::string& action);

    void start() override;
    void update() override;
    void pushAction(const std::string& action) override;

    void pushBtn(const std::string& btnName);
    void pushRowBtn(int index);

    SceneContext ctx;  // a copy: the one the app builds lives only while the scene loads
    Scene& scene;
    SoundMgr soundMgr;
    Node* mainObj = nullptr;
    Node *mainBgImg = nullptr, *titleLogoObj = nullptr;
    Node* clearCountText = nullptr;
    Node* footerObj = nullptr;
    Node* winHowtoObj = nullptr;
    Node* howtoText = nullptr;
    Node* endingObj = nullptr;
    Node *endingHeaderObj = nullptr, *endingScrollObj = nullptr, *rtEndingScroll = nullptr;
    Node* eHintWindowObj = nullptr;
    Node* eHintBtnObj = nullptr;
    Node* eHintWaitObj = nullptr;
    Node *eWantedImg = nullptr, *eWantedTitleText = nullptr, *eWantedNameText = nullptr;
    Node* fadeImg = nullptr;
    Node* adImg = nullptr;
    std::vector<std::string> itemSps;  // 9, by item index
    std::string lierFSp, lierNFSp;
    std::string hatenaSp;
    std::array<TitleRowMgr, ROW_COUNT> rowMgrArray;
    Node *rtFadeImg = nullptr, *rtHowtoBackImg = nullptr, *rtLeftBarImg = nullptr, *rtRightBarImg = nullptr,
         *rtUpBarImg = nullptr, *rtDownBarImg = nullptr;
    // The reset asks first: one stray tap must not wipe every ending.
    Node* winInitObj = nullptr;
    std::vector<std::string> howtoMessageArray;
    int howtoIndex = 0;
    int selHintIndex = 0;
    AdRequest request;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool rewardFlg = false;
    Vec2 canvasSize;

private:
    // title_mgr.cpp
    void bindNodes();
    void setDisplay();
    void setupAds();
    void setAd();
    void CreateAndLoadRewardedAd();
    Routine LoadPng();
    Routine Share();
    // gallery.cpp
    void fillGallery();
    Routine openHintAnime();
};
