// EndingMgr: scene start, the clear record, the action table, the result panel's links and the
// share routine. The talk and the animations live beside this file.
#include "scenes/ending/ending_mgr.h"
#include "services/share.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "data/const.h"
#include "data/message_const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "services/screen_layout.h"

const EndingMgr::Actions& EndingMgr::actions() {
    static const Actions table{{
        Actions::on("NEXT", [](EndingMgr& e) { e.messageNext(true); }),
        Actions::on("NEXT_NB", [](EndingMgr& e) { e.messageNext(false); }),
        Actions::on("SKIP", [](EndingMgr& e) { e.skipMessage(); }),
        Actions::on("END_TITLE", [](EndingMgr& e) { e.backToTitle(); }),
        Actions::on("END_REVIEW", [](EndingMgr& e) { e.openLink(reviewLinkSetting(e.ctx)); }),
        Actions::on("END_APP", [](EndingMgr& e) { e.openLink("URL_OTHER_APP"); }),
        Actions::on("END_OTHER", [](EndingMgr& e) { e.openLink("URL_MAKER_PAGE"); }),
        Actions::on("END_TWEET", [](EndingMgr& e) { e.scene.routines.start(e.Share()); }),
    }};
    return table;
}

bool EndingMgr::acceptsAction(const std::string& action) { return actions().accepts(action); }

EndingMgr::EndingMgr(SceneContext& c)
    : BoundNodes(c.scene), ctx(c), scene(c.scene), soundMgr(c.audio, c.platform.store(), "ENDING", c.scene.audio.clips) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
    loadPictures();
}

EndingMgr::~EndingMgr() = default;

void EndingMgr::loadPictures() {
    const Scene& s = scene;
    // Pictures named in the settings are checked here, as the loader checks those of the nodes.
    const std::filesystem::path images = ctx.app.assetsDir() / "images";
    auto checked = [&](const char* key, const std::string& picture) {
        if (!std::filesystem::exists(images / picture))
            throw SceneError(s.file.string() + ": setting \"" + key + "\": picture \"" + picture + "\" not found in " +
                             images.string());
        return picture;
    };
    auto pictures = [&](const char* key, size_t atLeast, size_t atMost) {
        std::vector<std::string> v = s.list(key);
        if (v.size() < atLeast || v.size() > atMost)
            throw SceneError(s.file.string() + ": setting \"" + key + "\" needs " + std::to_string(atLeast) +
                             (atLeast == atMost ? "" : " or more") + " pictures");
        for (const std::string& picture : v) checked(key, picture);
        return v;
    };
    auto picture = [&](const char* key) { return checked(key, s.text(key)); };
    lightSps = pictures("lightSps", 10, 64);
    itemSps = pictures("itemSps", 9, 9);
    grayPhotoSps = pictures("grayPhotoSps", 3, 3);
    grayAttackSps = pictures("grayAttackSps", 1, 64);
    gFlowerSp = picture("gFlowerSp");
    gFish1Sp = picture("gFish1Sp");
    gFish2Sp = picture("gFish2Sp");
    gLetterSp = picture("gLetterSp");
    gAngrySp = picture("gAngrySp");
    gTear1Sp = picture("gTear1Sp");
    gTear2Sp = picture("gTear2Sp");
    gAttackSp = picture("gAttackSp");
    gHeadSp = picture("gHeadSp");
    testIndex = static_cast<int>(s.numberOr("testIndex", 0));
    testVol = static_cast<float>(s.numberOr("testVol", 1.0));
}

void EndingMgr::setDisplay() { canvasSize = setDisplayEnding(scene, ctx.safeAreaPx, grayHeight); }

void EndingMgr::start() {
    setDisplay();
    soundMgr.getSoundKbn();

    grayImg->pos = {0, grayHeight};
    lightImg->shown = false;
    lightImg->picture = lightSps[0];

    serifBgImg->color = clWa;
    serifNameText->text = "";
    serifMessageText->text = "";
    serifSkipBtnObj->shown = false;
    serifNextBtnObj->shown = false;

    itemName = Records::readHeldItem(ctx.platform.store());
    const size_t index = static_cast<size_t>(Const::retItemIndex(itemName));
    itemImg->picture = itemSps[index];
    lItemImg->picture = itemSps[index];

    lastObj->shown = false;
    lClearTitleText->text = Const::retItemInfo(itemName)[2];
    lClearTitleText->color = {1, 1, 1, 0};
    lClearText->color = {1, 0, 0, 0};
    lClearRemainText->color = {1, 0, 0, 0};
    lBtnObj->shown = false;

    messageArray = MessageConst::retEndingMessage(itemName);

    updateClearInfo();
    lClearText->text = isFirstClear ? "エンディング獲得" : "エンディング獲得済み";
    if (remainCount > 0) {
        lClearRemainText->text = "コンプリートまで残り" + std::to_string(remainCount) + "つ";
        lTweetBtn->shown = false;
    } else {
        lClearRemainText->text = "コンプリート達成!";
        lClearRemainText->pos.x = -100;  // room for the share button beside it
        lTweetBtn->shown = true;
    }

    scene.routines.start(grayAnime());
}

// Marks this ending as reached before anything plays, so it counts even if the player leaves during
// the talk. The other endings are written back as read (a damaged field as its default).
void EndingMgr::updateClearInfo() {
    SaveStore& store = ctx.platform.store();
    std::vector<int> reached = Records::read(store, Records::clearInfo());
    const size_t held = static_cast<size_t>(Const::retItemIndex(itemName));
    isFirstClear = reached[held] != 1;
    reached[held] = 1;
    remainCount = static_cast<int>(std::count(reached.begin(), reached.end(), 0));
    Records::write(store, Records::clearInfo(), reached);
}

void EndingMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
}

void EndingMgr::openLink(const char* settingKey) {
    ctx.platform.openURL(ctx.settings.value(settingKey, ""));
    soundMgr.playSE(SoundMgr::END_CLICK);
}

void EndingMgr::backToTitle() {
    soundMgr.playSE(SoundMgr::END_CLICK);
    fadeImg->shown = true;
    // Stored before the fade, so the title opened next knows it was entered from a run.
    ctx.platform.store().setInt(SaveKeys::GETAD, 1);
    scene.tweens.killTweensOf(fadeImg);
    scene.tweens.color(fadeImg, Colors::Black, 1.0f)->onComplete([this] { ctx.app.requestLoad("TitleScene"); });
}

Routine EndingMgr::Share() {
    co_await nextFrame();
    openShareSheet(ctx);
}
