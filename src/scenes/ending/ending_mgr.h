// The ending scene's controller: the alien lands, talks with the player about the held item, leaves
// where its script says so, and the result panel shows the ending reached. Its parts, as members of
// this one class:
//   ending_mgr.cpp     scene start, the clear record, the action table, the result panel's links, share
//   ending_script.cpp  the talk: page advance with its ordered table of command pages, page display
//   ending_anime.cpp   arrival, departure, result panel, and the effects of the command pages
// Scene file: assets/scenes/ending.json. Every node field is bound by its own name as the controller
// is built; a missing one stops the load with an error naming the file and the node.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/action_table.h"
#include "engine/app.h"
#include "engine/bound_nodes.h"
#include "engine/controller.h"
#include "services/sound_mgr.h"

class EndingMgr final : public SceneController, public BoundNodes {
public:
    using Actions = ActionTable<EndingMgr>;

    explicit EndingMgr(SceneContext& ctx);
    ~EndingMgr() override;
    // The tap actions the scene file may use: the rows of the scene's action table.
    static bool acceptsAction(const std::string& action);
    static const Actions& actions();

    void start() override;
    void update() override;
    void pushAction(const std::string& action) override { actions().run(*this, action); }
    // Runs a tap action as if its button was tapped (an unknown one does nothing).
    void pushBtn(const std::string& btnName) { pushAction(btnName); }
    // The developer sound test: plays testIndex at testVol even with sound off.
    void test() { soundMgr.playSE(testIndex, testVol); }

    SceneContext& ctx;
    Scene& scene;
    SoundMgr soundMgr;

    // --- The alien's stage ---
    BOUND_NODE(grayMainObj);
    BOUND_NODE(grayImg);
    BOUND_NODE(grayPhotoImg);
    BOUND_NODE(grayAttackImg);
    BOUND_NODE(lightImg);
    std::vector<std::string> lightSps;  // 0 closed, 1-5 opening, 6-9 closing

    // --- Speech panel ---
    BOUND_NODE(serifMainObj);
    BOUND_NODE(serifBgImg);
    BOUND_NODE(serifNameText);
    BOUND_NODE(serifMessageText);
    BOUND_NODE(serifSkipBtnObj);
    BOUND_NODE(serifNextBtnObj);
    BOUND_NODE(itemFrameImg);
    BOUND_NODE(itemImg);
    std::vector<std::string> itemSps;  // 9, by item index

    // --- Result panel ---
    BOUND_NODE(lastObj);
    BOUND_NODE(lItemFrameImg);
    BOUND_NODE(lItemImg);
    BOUND_NODE(lClearTitleText);
    BOUND_NODE(lClearText);
    BOUND_NODE(lClearRemainText);
    BOUND_NODE(lTweetBtn);
    BOUND_NODE(lBtnObj);

    // --- The talk ---
    std::vector<std::string> messageArray;
    std::vector<std::string> messInfo{"", ""};  // speaker digit, body
    int messageIndex = -1;
    bool isSkip = false;
    std::string itemName;
    float grayHeight = 0;
    const Color clWa{1, 1, 1, 0};
    static constexpr float MESSAGE_SPEED = 0.1f;
    const std::vector<std::string> del2{"$$$"};

    BOUND_NODE(fadeImg);
    BOUND_NODE(rtFadeImg);
    std::vector<std::string> grayPhotoSps;   // 3
    std::vector<std::string> grayAttackSps;  // the flash, frame by frame
    int itemAnimeStatus = 0;                 // 1 once a departure has put the ship light out
    std::string gFlowerSp, gFish1Sp, gFish2Sp, gLetterSp, gAngrySp, gTear1Sp, gTear2Sp, gAttackSp, gHeadSp;
    int testIndex = 0;
    float testVol = 1;
    BOUND_NODE(rtLeftBarImg);
    BOUND_NODE(rtRightBarImg);
    BOUND_NODE(rtUpBarImg);
    BOUND_NODE(rtDownBarImg);
    Vec2 canvasSize;

    // What this run's ending did to the clear record, for the result panel.
    bool isFirstClear = false;
    int remainCount = 0;

    Routine Share();

private:
    // ending_mgr.cpp
    void loadPictures();
    void backToTitle();
    void setDisplay();
    void updateClearInfo();
    void openLink(const char* settingKey);
    // ending_script.cpp
    void messageNext(bool withClick);
    bool runCommandPage(const std::string& body);
    Routine messageAnime();
    void skipMessage();
    // ending_anime.cpp
    Routine grayAnime();
    Routine alienBackAnime(bool isLast);
    Routine lastAnime();
    Routine grayAttackAnime();
    Routine grayItemAnime();
    void soundEffect();
    void showAlien(const std::string& picture) { grayImg->picture = picture; }
    void photoEffect(int photoIndex, float angle);
    void penEffect();

    // Each text page gets a new number; a display routine stops once its page is no longer current.
    int pageSerial = 0;
};
