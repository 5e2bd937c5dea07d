// The ending scene's controller: the alien lands, talks with the player about the held item, leaves
// where its script says so, and the result panel shows the ending reached. Its parts, as members of
// this one class:
//   ending_mgr.cpp     scene start, the clear record, the dispatcher, the result panel's links, share
//   ending_script.cpp  the talk: page advance with its ordered table of command pages, page display
//   ending_anime.cpp   arrival, departure, result panel, and the effects of the command pages
// Scene file: assets/scenes/ending.json. Every node field is bound by its name at scene start; a
// missing one stops the load with an error naming the file and the node.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/controller.h"
#include "services/sound_mgr.h"

class EndingMgr final : public SceneController {
public:
    explicit EndingMgr(SceneContext& ctx);
    ~EndingMgr() override;
    // The tap actions the scene file may use: the dispatcher's commands.
    static bool acceptsAction(const std::string& action);

    void start() override;
    void update() override;
    void pushAction(const std::string& action) override { pushBtn(action); }

    void pushBtn(const std::string& btnName);
    // The developer sound test: plays testIndex at testVol even with sound off.
    void test() { soundMgr.playSE(testIndex, testVol); }

    SceneContext ctx;  // a copy: the one the app builds lives only while the scene loads
    Scene& scene;
    SoundMgr soundMgr;

    // --- The alien's stage ---
    Node* grayMainObj = nullptr;
    Node* grayImg = nullptr;
    Node* grayPhotoImg = nullptr;
    Node* grayAttackImg = nullptr;
    Node* lightImg = nullptr;
    std::vector<std::string> lightSps;  // 0 closed, 1-5 opening, 6-9 closing

    // --- Speech panel ---
    Node* serifMainObj = nullptr;
    Node *serifBgImg = nullptr, *serifNameText = nullptr, *serifMessageText = nullptr;
    Node *serifSkipBtnObj = nullptr, *serifNextBtnObj = nullptr;
    Node *itemFrameImg = nullptr, *itemImg = nullptr;
    std::vector<std::string> itemSps;  // 9, by item index

    // --- Result panel ---
    Node* lastObj = nullptr;
    Node *lItemFrameImg = nullptr, *lItemImg = nullptr;
    Node *lClearTitleText = nullptr, *lClearText = nullptr, *lClearRemainText = nullptr;
    Node* lTweetBtn = nullptr;
    Node* lBtnObj = nullptr;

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

    Node *fadeImg = nullptr, *rtFadeImg = nullptr;
    std::vector<std::string> grayPhotoSps;   // 3
    std::vector<std::string> grayAttackSps;  // the flash, frame by frame
    int itemAnimeStatus = 0;                 // 1 once a departure has put the ship light out
    std::string gFlowerSp, gFish1Sp, gFish2Sp, gLetterSp, gAngrySp, gTear1Sp, gTear2Sp, gAttackSp, gHeadSp;
    int testIndex = 0;
    float testVol = 1;
    Node *rtLeftBarImg = nullptr, *rtRightBarImg = nullptr, *rtUpBarImg = nullptr, *rtDownBarImg = nullptr;
    Vec2 canvasSize;

    // What this run's ending did to the clear record, for the result panel.
    bool isFirstClear = false;
    int remainCount = 0;

    Routine Share();

private:
    // ending_mgr.cpp
    void bindNodes();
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
