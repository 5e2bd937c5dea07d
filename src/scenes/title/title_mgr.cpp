// TitleMgr: scene start, the per-frame update, the action table, the rules window, the links and
// the share, the one-time copy of the share picture and the rewarded-video set-up. The gallery lives
// in gallery.cpp.
#include "scenes/title/title_mgr.h"
#include "services/rewarded_video.h"
#include "services/rules_page.h"
#include "services/share.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "services/screen_layout.h"

namespace {


std::string setting(const nlohmann::json& settings, const char* key) {
    auto it = settings.find(key);
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const TitleMgr::Actions& TitleMgr::actions() {
    auto click = [](TitleMgr& t) { t.soundMgr.playSE(SoundMgr::TITLE_CLICK); };
    static const Actions table{{
        Actions::on("START", [](TitleMgr& t) { t.startRun(); }),
        Actions::on("ENDING", [](TitleMgr& t) { t.showGallery(true); }),
        Actions::on("ENDING_CLOSE", [](TitleMgr& t) { t.showGallery(false); }),
        Actions::onEach("row:", numberWords(ROW_COUNT),
                        [](TitleMgr& t, const std::string& n) { t.pushRowBtn(n[0] - '0'); }),
        Actions::on("HINT_YES", [](TitleMgr& t) { t.askVideo(); }),
        Actions::on("HINT_NO",
                    [click](TitleMgr& t) {
                        click(t);
                        t.eHintWindowObj->shown = false;
                    }),
        Actions::on("HOWTO", [](TitleMgr& t) { t.openRules(); }),
        Actions::on("HOWTO_NEXT", [](TitleMgr& t) { t.nextRule(); }),
        Actions::on("APP_REVIEW",
                    [click](TitleMgr& t) {
                        t.ctx.platform.openURL(setting(t.ctx.settings, reviewLinkSetting(t.ctx)));
                        click(t);
                    }),
        Actions::on("PRIVACY", [](TitleMgr& t) { t.ctx.platform.openURL(setting(t.ctx.settings, "URL_PRIVACY")); }),
        Actions::on("test", [](TitleMgr& t) { t.scene.routines.start(t.Share()); }),
        Actions::on("INIT_ASK",
                    [click](TitleMgr& t) {
                        click(t);
                        t.winInitObj->shown = true;
                    }),
        Actions::on("INIT_CANCEL",
                    [click](TitleMgr& t) {
                        click(t);
                        t.winInitObj->shown = false;
                    }),
        Actions::on("INIT",
                    [](TitleMgr& t) {
                        t.ctx.platform.store().removeAll();
                        t.ctx.app.requestLoad("TitleScene");
                    }),
    }};
    return table;
}

bool TitleMgr::acceptsAction(const std::string& action) { return actions().accepts(action); }

TitleMgr::TitleMgr(SceneContext& c)
    : BoundNodes(c.scene), ctx(c), scene(c.scene), soundMgr(c.audio, c.platform.store(), "TITLE", c.scene.audio.clips) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
    rowMgrArray.reserve(ROW_COUNT);
    for (int i = 0; i < ROW_COUNT; ++i) {
        TitleRowMgr& r = rowMgrArray.emplace_back(*this, i);
        if (r.rowBtnObj->action != "row:" + std::to_string(i))
            throw SceneError(scene.file.string() + ": node rowMgrArray[" + std::to_string(i) +
                             "].rowBtnObj must send \"row:" + std::to_string(i) + "\"");
    }
}

TitleMgr::~TitleMgr() = default;

void TitleMgr::setDisplay() { canvasSize = setDisplayTitle(scene, ctx.safeAreaPx); }

void TitleMgr::start() {
    SaveStore& store = ctx.platform.store();
    soundMgr.getSoundKbn();
    if (Records::read(store, Records::moved()) == 0) {
        scene.routines.start(LoadPng());
        store.setInt(SaveKeys::MOVE, 1);
    }
    setupAds();
    setDisplay();
    // The first hint of the unarmed ending is free.
    if (Records::read(store, Records::hints(0)) == std::vector<int>{0, 0, 0})
        Records::write(store, Records::hints(0), {1, 0, 0});
    mainObj->shown = true;
    endingObj->shown = false;
    endingObj->pos = {0, 0};
    howtoMessageArray = Const::retHowtoMessage();
    fillGallery();

    fadeImg->color = Colors::Black;
    fadeImg->shown = true;
    scene.tweens.killTweensOf(fadeImg);
    scene.tweens.color(fadeImg, Colors::ClearBlack, 1.0f)->onComplete([this] { fadeImg->shown = false; });
}

void TitleMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
    if (rewardFlg) {
        rewardFlg = false;
        scene.routines.start(openHintAnime());
    }
}

void TitleMgr::pushAction(const std::string& action) { actions().run(*this, action); }

void TitleMgr::startRun() {
    SaveStore& store = ctx.platform.store();
    soundMgr.playSE(SoundMgr::TITLE_START);
    // A new run: only the run records go; endings, hints, known towns and settings stay.
    {
        SaveBatch batch(store);
        store.remove(SaveKeys::DATA_FLG);
        store.remove(SaveKeys::DATA_ITEM);
        store.remove(SaveKeys::DATA_HAVING_ITEM);
    }
    fadeImg->shown = true;
    scene.tweens.killTweensOf(fadeImg);
    scene.tweens.color(fadeImg, Colors::Black, 2.0f)->onComplete([this] { ctx.app.requestLoad("GameScene"); });
}

void TitleMgr::showGallery(bool shown) {
    soundMgr.playSE(SoundMgr::TITLE_CLICK);
    mainObj->shown = !shown;
    endingObj->shown = shown;
}

void TitleMgr::askVideo() {
    eHintWindowObj->shown = false;
    if (rewardedAd && rewardedAd->isLoaded() && ctx.platform.reachable()) ctx.ads.show(rewardedAd);
}

void TitleMgr::openRules() {
    soundMgr.playSE(SoundMgr::TITLE_CLICK);
    howtoIndex = 0;
    showRulesPage(howtoMessageArray, howtoIndex, {*howtoText, *howtoPageText, *howtoNextText});
    winHowtoObj->shown = true;
}

void TitleMgr::nextRule() {
    soundMgr.playSE(SoundMgr::TITLE_CLICK);
    ++howtoIndex;
    if (howtoIndex >= static_cast<int>(howtoMessageArray.size()))
        winHowtoObj->shown = false;
    else
        showRulesPage(howtoMessageArray, howtoIndex, {*howtoText, *howtoPageText, *howtoNextText});
}

Routine TitleMgr::Share() {
    co_await nextFrame();
    openShareSheet(ctx);
}

// The share picture ships with the game and is copied once into the data folder, where the share
// sheet can reach it. "MOVE" is already stored when this runs, so a failed copy waits for a reset.
Routine TitleMgr::LoadPng() {
    std::filesystem::path from = ctx.app.assetsDir() / "icon.png";
    std::filesystem::path to = ctx.platform.dataDir() / "icon.png";
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    co_await nextFrame();  // the read is done: write on the next step, as after a finished request
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (in.bad() || bytes.empty() || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        std::cerr << "hoshifuru: could not copy the share picture to " << to.string() << "\n";
}

// --- Rewarded videos and the banner -------------------------------------------------------------

void TitleMgr::setupAds() {
    SaveStore& store = ctx.platform.store();
    AdService& ads = ctx.ads;
    ads.initialize([] {});
    ads.setAppMuted(true);
    request = AdRequest{};
    // Coming back from a run shows no new banner; the one from the launch is still there.
    if (Records::read(store, Records::getAd()) != 0) store.setInt(SaveKeys::GETAD, 0);
    else setAd();
    eHintWaitObj->shown = true;
    eHintBtnObj->shown = false;
    CreateAndLoadRewardedAd();
}

void TitleMgr::setAd() {
    if (ctx.desktopPlayers) return;
    ctx.ads.showBanner(setting(ctx.settings, "AD_ANDROID_BANNER"), request);
}

void TitleMgr::CreateAndLoadRewardedAd() {
    ::CreateAndLoadRewardedAd(ctx, setting(ctx.settings, "AD_ANDROID_REWARDED"), request, rewardedAd, eHintWaitObj,
                              eHintBtnObj, rewardFlg);
}
