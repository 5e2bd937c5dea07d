// The exploration scene's controller: the run in progress, every window of the scene and the button
// dispatcher. Its parts live in several files of this folder, as members of this one class:
//   game_mgr.cpp       scene start, per-frame update, the dispatcher, confirm dialog, item, menu,
//                      rules windows, ads set-up
//   map.cpp            map window, town buttons (MapPlaceMgr), the move routine
//   day_cycle.cpp      the day-change routine
//   conversation.cpp   conversation playback, page commands, end-of-conversation updates
//   lier.cpp           the accusation
//   phone_unlock.cpp   the phone's lock screen
//   mirror.cpp         the mirror box
//   hint.cpp           the hint window and the video unlock
// Scene file: assets/scenes/game.json. Every field below that is a node is bound by its name at
// scene start; a missing one stops the load with an error naming the file and the node.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/run_state.h"
#include "engine/app.h"
#include "engine/controller.h"
#include "engine/ads.h"
#include "services/sound_mgr.h"

class GameMgr;

// One town button of the map page. Nodes: "mapPlaceMgrArray[i]" (panel) with ".placeIconImg",
// ".placeNameText", ".placeNfText" and ".placeBtn" (button, action "place:i").
class MapPlaceMgr {
public:
    GameMgr* mgr = nullptr;
    int pIndex = 0;
    bool isUp = false, isDown = false, isLeft = false, isRight = false;
    int moveKbn = 0;  // 0 neither current nor reachable, 1 current town, 2 reachable neighbour
    Node* placeIconImg = nullptr;
    Node* placeNameText = nullptr;
    Node* placeNfText = nullptr;
    Node* placeBtn = nullptr;

    void setInit(const std::string& placeName, int kbn);
    void setInfo(bool isCurrent, bool isMove);
    void pushBtn();

private:
    std::shared_ptr<Sequence> seq;
};

class GameMgr final : public SceneController {
public:
    enum class CONFIRM_KBN { MOVE = 0, ITEM_USE = 1, LIER = 2, TITLE = 3, HINT = 4 };
    static constexpr int UPDATE_NO = RunState::UPDATE_NO, UPDATE_GET = RunState::UPDATE_GET,
                         UPDATE_USE = RunState::UPDATE_USE, UPDATE_DISCARD = RunState::UPDATE_DISCARD;

    explicit GameMgr(SceneContext& ctx);
    ~GameMgr() override;
    // The tap actions the scene file may use: the dispatcher's commands, "mirror:X", "unlock:X", "place:N".
    static bool acceptsAction(const std::string& action);

    void start() override;
    void update() override;
    void pushAction(const std::string& action) override;

    void pushBtn(const std::string& btnName);
    void pushMirrorBtn(const std::string& btnName);
    void pushUnlockBtn(const std::string& btnName);
    void pushMapPlaceBtn(int index, int moveKbn);

    void updateFlg(const std::string& key, int value) { run.updateFlg(key, value); }
    bool updateValue(const std::string& key, int value) { return run.updateValue(key, value); }
    std::string retConversation();
    void setMapInfo();
    void setHintWindow();
    // The developer sound test: plays testIndex at testVol even with sound off.
    void test() { soundMgr.playSE(testIndex, testVol); }

    // --- Scene services and the day-change screen ---
    SceneContext ctx;  // a copy: the one the app builds lives only while the scene loads
    Scene& scene;
    SoundMgr soundMgr;
    RunState run;  // flgDic, itemDic and havingItemName of the run
    Node* fadeImg = nullptr;
    Node* fDayObj = nullptr;
    Node *fDayDayText = nullptr, *fDayPlaceText = nullptr, *fDayRemainLabelText = nullptr, *fDayRemainText = nullptr,
         *fDayOtherText = nullptr;
    Node* fDayTitleBtn = nullptr;

    // --- Header and footer ---
    Node* headerObj = nullptr;
    Node *hDayText = nullptr, *hPlaceText = nullptr, *hRemainText = nullptr;
    Node* footerObj = nullptr;
    Node* itemFrameImg = nullptr;
    Node* itemIconImg = nullptr;
    Node* hintBtn = nullptr;

    // --- Town view and message window ---
    Node* vMainObj = nullptr;
    Node* vPlaceImg = nullptr;
    std::vector<Node*> vPlaceHumanObjs;  // 9
    Node *vHumanProposeImg = nullptr, *vHumanDateGirlObj = nullptr, *vHumanDateBoyObj = nullptr;
    std::vector<Node*> vCurrentHumanImgs;  // 3
    std::string vHumanProposeFailSp;
    Node *vWinMessHumanImg = nullptr, *vWinMessHumanSubGirlImg = nullptr, *vWinMessageBackImg = nullptr,
         *vWinMessageObj = nullptr;
    Node *vWinMessNameText = nullptr, *vWinMessMessageText = nullptr;
    Node *vWinMessLierBtn = nullptr, *vWinMessNextBtn = nullptr;
    std::vector<Node*> vHumanImgs;  // 27, index 3 * town + person
    Node* lierFindImg = nullptr;

    // --- Map window ---
    Node *winMapObj = nullptr, *winMapBookImg = nullptr;
    Node *winMapDetailNameText = nullptr, *winMapDetailHuman1NameText = nullptr, *winMapDetailHuman1InfoText = nullptr,
         *winMapDetailHuman2NameText = nullptr, *winMapDetailHuman2InfoText = nullptr,
         *winMapDetailHuman3NameText = nullptr, *winMapDetailHuman3InfoText = nullptr;
    Node *winMapDetailMoveBtn = nullptr, *winMapDetailMoveBtnText = nullptr;
    std::array<MapPlaceMgr, 9> mapPlaceMgrArray;

    // --- Item window ---
    Node *winItemObj = nullptr, *winItemImg = nullptr, *winItemNameText = nullptr, *winItemDescriptionText = nullptr,
         *winItemBtn = nullptr;

    // --- Hint window ---
    Node *winHintObj = nullptr, *hintTitleText = nullptr;
    std::vector<Node*> hintHintTexts, hintLockImgs, hintLockBtns;  // 3 each

    // --- Phone unlock window ---
    Node *winUnlockObj = nullptr, *winUnlockDefaultImg = nullptr, *winUnlockInputObj = nullptr;
    std::vector<Node*> winUnlockImgs;  // 4
    Node *winUnlockBtnObj = nullptr, *winUnlockCloseBtn = nullptr;

    // --- Mirror window ---
    Node *winMirrorObj = nullptr, *mirror1Obj = nullptr, *mirror2Obj = nullptr;
    std::vector<Node*> mirrorImgs;  // 9
    Node* mirrorBtns = nullptr;
    std::vector<Color> mirrorCls;
    std::array<int, 9> mirrorArray{};

    // --- Confirm dialog, item offer, menu, rules ---
    Node *winConfirmObj = nullptr, *winConfirmTitleText = nullptr, *winConfirmBodyText = nullptr,
         *winConfirmBtnObj = nullptr, *winConfirmMovieWaitObj = nullptr;
    Node *winItemGetObj = nullptr, *winItemGetTitleText = nullptr, *winItemGetImg = nullptr,
         *winItemCautionText = nullptr;
    Node *winMenuObj = nullptr, *winMenuSoundImg = nullptr;
    std::string soundOffSp, soundOnSp;
    Node *winHowtoObj = nullptr, *howtoText = nullptr;

    // --- Run state ---
    std::vector<std::string> howtoMessageArray;
    int howtoIndex = 0;
    std::array<int, 9> placeIndexArray{};
    int currentPlaceIndex = 7;
    int selPlaceIndex = 0;
    int dayCount = 0;
    bool isHiru = true;
    CONFIRM_KBN confKbn = CONFIRM_KBN::MOVE;
    int lierKbn = 0;
    int selHumanIndex = 0;
    std::string selHumanName;
    std::string kariGetItemName;
    int width = 3, height = 3;
    Color CL_HUMAN_ACTIVE, CL_HUMAN_ACTIVE_A, CL_WHITE_A, CL_BLACK_A, CL_MAP_PLACE_NORMAL, CL_MAP_PLACE_CURRENT,
        CL_MAP_PLACE_MOVE;
    Color charaColor{0, 0, 0, 1}, charaColorA;
    std::vector<std::string> messageHumanArray, messageStrArray;
    int messageIndex = 0;
    const std::vector<std::string> del1{"###"}, del2{"$$$"};
    std::vector<std::vector<std::string>> allHintList;
    int hintItemIndex = 0, selHintIndex = 0;
    std::vector<std::string> itemSprites;  // 9, by item index
    std::array<int, 4> unlockArray{};
    std::vector<std::string> numSps;       // 10 digit pictures
    std::vector<std::string> bgHiruSps, bgYoruSps;  // 9 each
    AdRequest request;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool rewardFlg = false;
    Vec2 canvasSize;
    int testIndex = 0;
    float testVol = 1;

    const std::string& havingItemName() const { return run.havingItemName; }

private:
    // game_mgr.cpp
    void bindNodes();
    void setDisplay();
    void openConfirm(const std::string& title, const std::string& body, CONFIRM_KBN kind);
    void confirmOk();
    void confirmCancel();
    void showHeldItem(const std::string& itemId, bool held);
    void setupAds();
    void CreateAndLoadRewardedAd();
    Routine fadeToTitle();
    // map.cpp
    Routine moveAnime();
    // day_cycle.cpp
    Routine fadeDayAnime();
    void setDayTexts();
    void rebuildTownView();
    // conversation.cpp
    void pushHuman(int index);
    Routine pushHumanAnime(int index);
    Routine conversationBack();
    void messageNext(bool withSound);
    void showTextPage(std::string page);
    void itemGetYes();
    void itemGetNo();
    void itemUseOk();
    void itemUseCancel();
    void endOfConversation();
    void fishingNightScene();
    void offerItem(const std::string& page);
    void askHandOver();
    void showGirlfriend();
    // lier.cpp
    void lierPrompt();
    void lierConfirmed();
    void lierSuspense(const std::string& page);
    void lierSuccess();
    void lierFailed();
    // phone_unlock.cpp
    void openUnlock();
    // mirror.cpp
    void resetMirror();
    void openMirror();
    // hint.cpp
    void buildHintList();
    void openHintConfirm(int index);
    void hintConfirmOk();
    void openHintAnime();

    std::shared_ptr<Sequence> seqOf(Node* n);  // a fresh sequence on the scene's tweens
    friend class MapPlaceMgr;
};
