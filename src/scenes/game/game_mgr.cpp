// GameMgr: scene start, the per-frame update, the button dispatcher, the confirm dialog, the item,
// menu and rules windows, and the rewarded-video set-up. The other parts live beside this file.
#include "scenes/game/game_mgr.h"

#include <set>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "scenes/game/conversation_select.h"
#include "services/rewarded_video.h"
#include "services/screen_layout.h"

namespace {

const std::set<std::string>& commands() {
    static const std::set<std::string> c{
        "FADE_BACK", "MAP", "MAP_CLOSE", "MAP_BACK", "MAP_MOVE", "ITEM", "ITEM_CLOSE", "ITEM_DETAIL", "MENU",
        "MENU_CLOSE", "MENU_SOUND", "MENU_TITLE", "MENU_HOWTO", "HOWTO_NEXT", "HUMAN1", "HUMAN2", "HUMAN3",
        "MESS_NEXT", "MESS_NEXT_NB", "LIER", "CONFIRM_OK", "CONFIRM_CANCEL", "ITEMGET_YES", "ITEMGET_NO", "HINT",
        "HINT_LEFT", "HINT_RIGHT", "HINT_CLOSE", "HINT_OPEN1", "HINT_OPEN2", "HINT_OPEN3"};
    return c;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

const Color kOpaqueBlack{0, 0, 0, 1};

}  // namespace

bool GameMgr::acceptsAction(const std::string& a) {
    if (commands().count(a)) return true;
    if (startsWith(a, "mirror:")) {
        std::string x = a.substr(7);
        return x == "UP" || x == "CLOSE" || (x.size() == 1 && x[0] >= '0' && x[0] <= '8');
    }
    if (startsWith(a, "unlock:")) {
        std::string x = a.substr(7);
        return x == "DEFAULT" || x == "CLOSE" || (x.size() == 1 && x[0] >= '0' && x[0] <= '3');
    }
    if (startsWith(a, "place:")) return a.size() == 7 && a[6] >= '0' && a[6] <= '8';
    return false;
}

GameMgr::GameMgr(SceneContext& c)
    : ctx(c), scene(c.scene), soundMgr(c.audio, c.platform.store(), "GAME", c.scene.audio.clips), run(c.platform.store()) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
    bindNodes();
    run.onHeldItemChanged = [this](const std::string& id, bool held) { showHeldItem(id, held); };
}

GameMgr::~GameMgr() = default;

void GameMgr::bindNodes() {
    Scene& s = scene;
    auto n = [&](const char* name) { return &s.node(name); };
    auto list = [&](const char* name, int count) {
        std::vector<Node*> out;
        for (int i = 0; i < count; ++i) out.push_back(&s.node(std::string(name) + "[" + std::to_string(i) + "]"));
        return out;
    };
    fadeImg = n("fadeImg");
    fDayObj = n("fDayObj");
    fDayDayText = n("fDayDayText");
    fDayPlaceText = n("fDayPlaceText");
    fDayRemainLabelText = n("fDayRemainLabelText");
    fDayRemainText = n("fDayRemainText");
    fDayOtherText = n("fDayOtherText");
    fDayTitleBtn = n("fDayTitleBtn");
    headerObj = n("headerObj");
    hDayText = n("hDayText");
    hPlaceText = n("hPlaceText");
    hRemainText = n("hRemainText");
    footerObj = n("footerObj");
    itemFrameImg = n("itemFrameImg");
    itemIconImg = n("itemIconImg");
    hintBtn = n("hintBtn");
    vMainObj = n("vMainObj");
    vPlaceImg = n("vPlaceImg");
    vPlaceHumanObjs = list("vPlaceHumanObjs", 9);
    vHumanProposeImg = n("vHumanProposeImg");
    vHumanDateGirlObj = n("vHumanDateGirlObj");
    vHumanDateBoyObj = n("vHumanDateBoyObj");
    vWinMessHumanImg = n("vWinMessHumanImg");
    vWinMessHumanSubGirlImg = n("vWinMessHumanSubGirlImg");
    vWinMessageBackImg = n("vWinMessageBackImg");
    vWinMessageObj = n("vWinMessageObj");
    vWinMessNameText = n("vWinMessNameText");
    vWinMessMessageText = n("vWinMessMessageText");
    vWinMessLierBtn = n("vWinMessLierBtn");
    vWinMessNextBtn = n("vWinMessNextBtn");
    vHumanImgs = list("vHumanImgs", 27);
    lierFindImg = n("lierFindImg");
    winMapObj = n("winMapObj");
    winMapBookImg = n("winMapBookImg");
    winMapDetailNameText = n("winMapDetailNameText");
    winMapDetailHuman1NameText = n("winMapDetailHuman1NameText");
    winMapDetailHuman1InfoText = n("winMapDetailHuman1InfoText");
    winMapDetailHuman2NameText = n("winMapDetailHuman2NameText");
    winMapDetailHuman2InfoText = n("winMapDetailHuman2InfoText");
    winMapDetailHuman3NameText = n("winMapDetailHuman3NameText");
    winMapDetailHuman3InfoText = n("winMapDetailHuman3InfoText");
    winMapDetailMoveBtn = n("winMapDetailMoveBtn");
    winMapDetailMoveBtnText = n("winMapDetailMoveBtnText");
    const nlohmann::json& links = s.settings.value("MAP_PLACE_LINKS", nlohmann::json::array());
    if (!links.is_array() || links.size() != 9)
        throw SceneError(s.file.string() + ": setting \"MAP_PLACE_LINKS\" must list nine [up, down, left, right]");
    for (int i = 0; i < 9; ++i) {
        MapPlaceMgr& m = mapPlaceMgrArray[static_cast<size_t>(i)];
        std::string base = "mapPlaceMgrArray[" + std::to_string(i) + "]";
        m.mgr = this;
        m.pIndex = i;
        m.placeIconImg = &s.node(base + ".placeIconImg");
        m.placeNameText = &s.node(base + ".placeNameText");
        m.placeNfText = &s.node(base + ".placeNfText");
        m.placeBtn = &s.node(base + ".placeBtn");
        const auto& f = links[static_cast<size_t>(i)];
        if (!f.is_array() || f.size() != 4)
            throw SceneError(s.file.string() + ": setting \"MAP_PLACE_LINKS\" entry " + std::to_string(i) +
                             " must be [up, down, left, right]");
        m.isUp = f[0].get<bool>();
        m.isDown = f[1].get<bool>();
        m.isLeft = f[2].get<bool>();
        m.isRight = f[3].get<bool>();
    }
    winItemObj = n("winItemObj");
    winItemImg = n("winItemImg");
    winItemNameText = n("winItemNameText");
    winItemDescriptionText = n("winItemDescriptionText");
    winItemBtn = n("winItemBtn");
    winHintObj = n("winHintObj");
    hintTitleText = n("hintTitleText");
    hintHintTexts = list("hintHintTexts", 3);
    hintLockImgs = list("hintLockImgs", 3);
    hintLockBtns = list("hintLockBtns", 3);
    winUnlockObj = n("winUnlockObj");
    winUnlockDefaultImg = n("winUnlockDefaultImg");
    winUnlockInputObj = n("winUnlockInputObj");
    winUnlockImgs = list("winUnlockImgs", 4);
    winUnlockBtnObj = n("winUnlockBtnObj");
    winUnlockCloseBtn = n("winUnlockCloseBtn");
    winMirrorObj = n("winMirrorObj");
    mirror1Obj = n("mirror1Obj");
    mirror2Obj = n("mirror2Obj");
    mirrorImgs = list("mirrorImgs", 9);
    mirrorBtns = n("mirrorBtns");
    mirrorCls = s.colorList("mirrorCls");
    if (mirrorCls.size() < 7 || mirrorCls.size() > 10)
        throw SceneError(s.file.string() + ": setting \"mirrorCls\" needs 7 to 10 colours");
    winConfirmObj = n("winConfirmObj");
    winConfirmTitleText = n("winConfirmTitleText");
    winConfirmBodyText = n("winConfirmBodyText");
    winConfirmBtnObj = n("winConfirmBtnObj");
    winConfirmMovieWaitObj = n("winConfirmMovieWaitObj");
    winItemGetObj = n("winItemGetObj");
    winItemGetTitleText = n("winItemGetTitleText");
    winItemGetImg = n("winItemGetImg");
    winItemCautionText = n("winItemCautionText");
    winMenuObj = n("winMenuObj");
    winMenuSoundImg = n("winMenuSoundImg");
    winHowtoObj = n("winHowtoObj");
    howtoText = n("howtoText");

    soundOnSp = s.text("soundOnSp");
    soundOffSp = s.text("soundOffSp");
    vHumanProposeFailSp = s.text("vHumanProposeFailSp");
    itemSprites = s.list("itemSprites");
    bgHiruSps = s.list("bgHiruSps");
    bgYoruSps = s.list("bgYoruSps");
    numSps = s.list("numSps");
    auto need = [&](const std::vector<std::string>& v, size_t count, const char* key) {
        if (v.size() != count)
            throw SceneError(s.file.string() + ": setting \"" + key + "\" needs " + std::to_string(count) + " pictures");
    };
    need(itemSprites, 9, "itemSprites");
    need(bgHiruSps, 9, "bgHiruSps");
    need(bgYoruSps, 9, "bgYoruSps");
    need(numSps, 10, "numSps");
    CL_HUMAN_ACTIVE = s.color("CL_HUMAN_ACTIVE");
    CL_HUMAN_ACTIVE_A = s.color("CL_HUMAN_ACTIVE_A");
    CL_WHITE_A = s.color("CL_WHITE_A");
    CL_BLACK_A = s.color("CL_BLACK_A");
    CL_MAP_PLACE_NORMAL = s.color("CL_MAP_PLACE_NORMAL");
    CL_MAP_PLACE_CURRENT = s.color("CL_MAP_PLACE_CURRENT");
    CL_MAP_PLACE_MOVE = s.color("CL_MAP_PLACE_MOVE");
    testIndex = static_cast<int>(s.settings.value("testIndex", 0));
    testVol = s.settings.value("testVol", 1.0f);
}

void GameMgr::setDisplay() {
    canvasSize = setDisplayGame(scene, ctx.safeAreaPx);
}

void GameMgr::start() {
    SaveStore& store = ctx.platform.store();
    setDisplay();
    run.load();  // "DATA_ITEM", "DATA_FLG", "DATA_HAVING_ITEM" with their defaults
    setupAds();
    setDayTexts();
    lierKbn = store.getInt(SaveKeys::DATA_LIER, 0);

    const std::string& held = havingItemName();
    showHeldItem(held, held != "ITEM_NONE");
    winMenuSoundImg->picture = soundMgr.getSoundKbn() != 0 ? soundOnSp : soundOffSp;
    resetMirror();
    buildHintList();

    std::vector<int> known = Records::parseInts(store.getString(SaveKeys::DATA_PLACE_INDEX, SaveKeys::DEF_PLACE_INDEX),
                                                9, SaveKeys::DEF_PLACE_INDEX);
    for (size_t i = 0; i < 9; ++i) placeIndexArray[i] = known[i];
    placeIndexArray[static_cast<size_t>(currentPlaceIndex)] = 1;  // in memory only until the first move

    fDayObj->shown = true;
    for (Node* t : {fDayDayText, fDayRemainLabelText, fDayPlaceText}) t->color = {1, 1, 1, 0};
    for (Node* t : {fDayRemainText, fDayOtherText}) t->color = {1, 0, 0, 0};
    fDayPlaceText->text = Const::retPlaceName(currentPlaceIndex);
    fDayTitleBtn->shown = false;

    for (int i = 0; i < 9; ++i)
        mapPlaceMgrArray[static_cast<size_t>(i)].setInit(Const::retPlaceName(i), placeIndexArray[static_cast<size_t>(i)]);
    setMapInfo();

    for (int j = 0; j < 9; ++j) vPlaceHumanObjs[static_cast<size_t>(j)]->shown = j == currentPlaceIndex;
    vPlaceImg->picture = bgHiruSps[static_cast<size_t>(currentPlaceIndex)];
    vCurrentHumanImgs.assign(vHumanImgs.begin() + currentPlaceIndex * 3, vHumanImgs.begin() + currentPlaceIndex * 3 + 3);

    vWinMessHumanImg->color = CL_HUMAN_ACTIVE_A;
    charaColor = kOpaqueBlack;
    charaColorA = CL_BLACK_A;

    fadeImg->color = kOpaqueBlack;
    fadeImg->shown = true;
    howtoMessageArray = Const::retHowtoMessage();
    scene.routines.start(fadeDayAnime());
}

void GameMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
    if (rewardFlg) {
        rewardFlg = false;
        openHintAnime();
    }
}

void GameMgr::pushAction(const std::string& action) {
    if (startsWith(action, "mirror:")) pushMirrorBtn(action.substr(7));
    else if (startsWith(action, "unlock:")) pushUnlockBtn(action.substr(7));
    else if (startsWith(action, "place:")) mapPlaceMgrArray[static_cast<size_t>(action[6] - '0')].pushBtn();
    else pushBtn(action);
}

std::string GameMgr::retConversation() {
    return ::retConversation({currentPlaceIndex, selHumanIndex, dayCount, isHiru}, run);
}

void GameMgr::showHeldItem(const std::string& itemId, bool held) {
    int index = Const::retItemIndex(itemId);
    if (held && index >= 0) itemIconImg->picture = itemSprites[static_cast<size_t>(index)];
    itemIconImg->shown = held && index >= 0;
}

void GameMgr::openConfirm(const std::string& title, const std::string& body, CONFIRM_KBN kind) {
    winConfirmTitleText->text = title;
    winConfirmBodyText->text = body;
    confKbn = kind;
    winConfirmBtnObj->shown = true;
    winConfirmMovieWaitObj->shown = false;
    winConfirmObj->shown = true;
}

std::shared_ptr<Sequence> GameMgr::seqOf(Node* n) {
    scene.tweens.killTweensOf(n);
    return scene.tweens.sequence();
}

void GameMgr::pushBtn(const std::string& btnName) {
    const std::string& b = btnName;
    if (b == "FADE_BACK") {
        ctx.platform.store().setInt(SaveKeys::GETAD, 1);
        ctx.app.requestLoad("TitleScene");
    } else if (b == "MAP") {
        soundMgr.playSE(SoundMgr::GAME_MAP);
        winMapBookImg->pos.x = 280;
        winMapObj->shown = true;
    } else if (b == "MAP_CLOSE") {
        soundMgr.playSE(SoundMgr::GAME_MAP);
        winMapObj->shown = false;
    } else if (b == "MAP_BACK") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        seqOf(winMapBookImg)->append(Tweener::move(winMapBookImg, {280, winMapBookImg->pos.y}, 0.3f));
    } else if (b == "MAP_MOVE") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        std::string body;
        if (selPlaceIndex == currentPlaceIndex) body = "休憩しますか？\n（半日消費）";
        else if (placeIndexArray[static_cast<size_t>(selPlaceIndex)] != 0)
            body = Const::retPlaceName(selPlaceIndex) + "へ移動しますか？\n（1日消費）";
        else body = "？？？へ移動しますか？\n（1日消費）";
        openConfirm("移動確認", body, CONFIRM_KBN::MOVE);
    } else if (b == "ITEM") {
        if (havingItemName() == "ITEM_NONE") return;
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        auto info = Const::retItemInfo(havingItemName());
        winItemNameText->text = info[0];
        winItemDescriptionText->text = info[1];
        winItemImg->picture = itemSprites[static_cast<size_t>(Const::retItemIndex(havingItemName()))];
        winItemBtn->shown = havingItemName() == "ITEM_PHONE_LOCK";
        winItemObj->shown = true;
    } else if (b == "ITEM_CLOSE") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        winItemObj->shown = false;
    } else if (b == "ITEM_DETAIL") {
        openUnlock();
    } else if (b == "MENU") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        winMenuObj->shown = true;
    } else if (b == "MENU_CLOSE") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        winMenuObj->shown = false;
    } else if (b == "MENU_SOUND") {
        soundMgr.setSoundKbn();
        if (soundMgr.getSoundKbn() == 1) {
            soundMgr.playSE(SoundMgr::GAME_CLICK);
            winMenuSoundImg->picture = soundOnSp;
        } else {
            winMenuSoundImg->picture = soundOffSp;
            soundMgr.playSE(SoundMgr::GAME_CLICK);  // silent: sound is off now
        }
    } else if (b == "MENU_TITLE") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        openConfirm("タイトルに戻りますか？", "アイテムは破棄され、また初日からになりますがよろしいですか？",
                    CONFIRM_KBN::TITLE);
    } else if (b == "MENU_HOWTO") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        howtoIndex = 0;
        howtoText->text = howtoMessageArray.empty() ? "" : howtoMessageArray[0];
        winHowtoObj->shown = true;
    } else if (b == "HOWTO_NEXT") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        ++howtoIndex;
        if (howtoIndex < static_cast<int>(howtoMessageArray.size()))
            howtoText->text = howtoMessageArray[static_cast<size_t>(howtoIndex)];
        else
            winHowtoObj->shown = false;
    } else if (b == "HUMAN1" || b == "HUMAN2" || b == "HUMAN3") {
        pushHuman(b[5] - '1');
    } else if (b == "MESS_NEXT") {
        messageNext(true);
    } else if (b == "MESS_NEXT_NB") {
        messageNext(false);
    } else if (b == "LIER") {
        lierPrompt();
    } else if (b == "CONFIRM_OK") {
        confirmOk();
    } else if (b == "CONFIRM_CANCEL") {
        confirmCancel();
    } else if (b == "ITEMGET_YES") {
        itemGetYes();
    } else if (b == "ITEMGET_NO") {
        itemGetNo();
    } else if (b == "HINT") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        hintItemIndex = 0;
        setHintWindow();
        winHintObj->shown = true;
    } else if (b == "HINT_LEFT" || b == "HINT_RIGHT") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        int count = static_cast<int>(allHintList.size());
        if (count == 0) return;
        hintItemIndex = (hintItemIndex + (b == "HINT_LEFT" ? count - 1 : 1)) % count;
        setHintWindow();
    } else if (b == "HINT_CLOSE") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        winHintObj->shown = false;
    } else if (b == "HINT_OPEN1" || b == "HINT_OPEN2" || b == "HINT_OPEN3") {
        soundMgr.playSE(SoundMgr::GAME_CLICK);
        openHintConfirm(b[9] - '1');
    }
}

void GameMgr::confirmOk() {
    switch (confKbn) {
        case CONFIRM_KBN::MOVE:
            soundMgr.playSE(SoundMgr::GAME_CLICK);
            scene.routines.start(moveAnime());
            break;
        case CONFIRM_KBN::ITEM_USE: itemUseOk(); break;
        case CONFIRM_KBN::LIER: lierConfirmed(); break;
        case CONFIRM_KBN::TITLE:
            soundMgr.playSE(SoundMgr::GAME_CLICK);
            ctx.platform.store().setInt(SaveKeys::GETAD, 1);
            fadeImg->shown = true;
            seqOf(fadeImg)
                ->append(Tweener::color(fadeImg, kOpaqueBlack, 1.0f))
                .onComplete([this] { ctx.app.requestLoad("TitleScene"); });
            break;
        case CONFIRM_KBN::HINT: hintConfirmOk(); break;
    }
}

void GameMgr::confirmCancel() {
    soundMgr.playSE(SoundMgr::GAME_CLICK);
    winConfirmObj->shown = false;
    if (confKbn == CONFIRM_KBN::ITEM_USE) itemUseCancel();
}

// --- Rewarded videos ---------------------------------------------------------------------------

void GameMgr::setupAds() {
    AdService& ads = ctx.ads;
    ads.initialize([] {});
    ads.setAppMuted(true);
    request = AdRequest{};
    CreateAndLoadRewardedAd();
}

void GameMgr::CreateAndLoadRewardedAd() {
    ::CreateAndLoadRewardedAd(ctx, ctx.settings.value("AD_ANDROID_REWARDED", ""), request, rewardedAd,
                              winConfirmMovieWaitObj, winConfirmBtnObj, rewardFlg);
}
