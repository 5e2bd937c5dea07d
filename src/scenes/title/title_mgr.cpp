// TitleMgr: scene start, the per-frame update, the button dispatcher, the rules window, the links and
// the share, the one-time copy of the share picture and the rewarded-video set-up. The gallery lives
// in gallery.cpp.
#include "scenes/title/title_mgr.h"
#include "services/rewarded_video.h"
#include "services/share.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "services/screen_layout.h"

namespace {

const std::set<std::string>& commands() {
    static const std::set<std::string> c{"INIT",         "START",   "ENDING",  "HOWTO",       "APP_REVIEW",
                                         "HOWTO_NEXT",   "ENDING_CLOSE", "HINT_YES", "HINT_NO", "test",
                                         "PRIVACY",      "INIT_ASK", "INIT_CANCEL"};
    return c;
}

// "row:N" with N a gallery row.
int rowOf(const std::string& action) {
    if (action.size() != 5 || action.rfind("row:", 0) != 0) return -1;
    char d = action[4];
    if (d < '0' || d >= '0' + TitleMgr::ROW_COUNT) return -1;
    return d - '0';
}

const Color kOpaqueBlack{0, 0, 0, 1};
const Color kClearBlack{0, 0, 0, 0};

std::string setting(const nlohmann::json& settings, const char* key) {
    auto it = settings.find(key);
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

bool TitleMgr::acceptsAction(const std::string& a) { return commands().count(a) != 0 || rowOf(a) >= 0; }

TitleMgr::TitleMgr(SceneContext& c)
    : ctx(c), scene(c.scene), soundMgr(c.audio, c.platform.store(), "TITLE", c.scene.audio.clips) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
    bindNodes();
}

TitleMgr::~TitleMgr() = default;

void TitleMgr::bindNodes() {
    Scene& s = scene;
    auto n = [&](const std::string& name) { return &s.node(name); };
    mainObj = n("mainObj");
    mainBgImg = n("mainBgImg");
    titleLogoObj = n("titleLogoObj");
    clearCountText = n("clearCountText");
    footerObj = n("footerObj");
    winHowtoObj = n("winHowtoObj");
    howtoText = n("howtoText");
    endingObj = n("endingObj");
    endingHeaderObj = n("endingHeaderObj");
    endingScrollObj = n("endingScrollObj");
    rtEndingScroll = n("rtEndingScroll");
    eHintWindowObj = n("eHintWindowObj");
    eHintBtnObj = n("eHintBtnObj");
    eHintWaitObj = n("eHintWaitObj");
    eWantedImg = n("eWantedImg");
    eWantedTitleText = n("eWantedTitleText");
    eWantedNameText = n("eWantedNameText");
    fadeImg = n("fadeImg");
    adImg = n("adImg");
    rtFadeImg = n("rtFadeImg");
    rtHowtoBackImg = n("rtHowtoBackImg");
    rtLeftBarImg = n("rtLeftBarImg");
    rtRightBarImg = n("rtRightBarImg");
    rtUpBarImg = n("rtUpBarImg");
    rtDownBarImg = n("rtDownBarImg");
    winInitObj = n("winInitObj");
    for (int i = 0; i < ROW_COUNT; ++i) {
        TitleRowMgr& r = rowMgrArray[static_cast<size_t>(i)];
        std::string base = "rowMgrArray[" + std::to_string(i) + "]";
        r.mgr = this;
        r.itemImg = n(base + ".itemImg");
        r.titleNameText = n(base + ".titleNameText");
        r.itemText = n(base + ".itemText");
        r.clearObj = n(base + ".clearObj");
        r.rowBtnObj = n(base + ".rowBtnObj");
        if (r.rowBtnObj->action != "row:" + std::to_string(i))
            throw SceneError(s.file.string() + ": node " + base + ".rowBtnObj must send \"row:" + std::to_string(i) +
                             "\"");
    }
    itemSps = s.list("itemSps");
    if (itemSps.size() != static_cast<size_t>(ROW_COUNT))
        throw SceneError(s.file.string() + ": setting \"itemSps\" needs 9 pictures");
    lierFSp = s.text("lierFSp");
    lierNFSp = s.text("lierNFSp");
    hatenaSp = s.text("hatenaSp");
}

void TitleMgr::setDisplay() { canvasSize = setDisplayTitle(scene, ctx.safeAreaPx); }

void TitleMgr::start() {
    SaveStore& store = ctx.platform.store();
    soundMgr.getSoundKbn();
    if (store.getInt(SaveKeys::MOVE, 0) == 0) {
        scene.routines.start(LoadPng());
        store.setInt(SaveKeys::MOVE, 1);
    }
    setupAds();
    setDisplay();
    if (store.getString(Records::hintKey(0), SaveKeys::DEF_HINT) == "0,0,0")
        store.setString(Records::hintKey(0), "1,0,0");  // the first hint of the unarmed ending is free
    mainObj->shown = true;
    endingObj->shown = false;
    endingObj->pos = {0, 0};
    howtoMessageArray = Const::retHowtoMessage();
    fillGallery();

    fadeImg->color = kOpaqueBlack;
    fadeImg->shown = true;
    scene.tweens.killTweensOf(fadeImg);
    scene.tweens.color(fadeImg, kClearBlack, 1.0f)->onComplete([this] { fadeImg->shown = false; });
}

void TitleMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
    if (rewardFlg) {
        rewardFlg = false;
        scene.routines.start(openHintAnime());
    }
}

void TitleMgr::pushAction(const std::string& action) {
    if (int row = rowOf(action); row >= 0) pushRowBtn(row);
    else pushBtn(action);
}

void TitleMgr::pushBtn(const std::string& btnName) {
    const std::string& b = btnName;
    SaveStore& store = ctx.platform.store();
    if (b == "INIT") {
        store.removeAll();
        ctx.app.requestLoad("TitleScene");
    } else if (b == "START") {
        soundMgr.playSE(SoundMgr::TITLE_START);
        // A new run: only the run records go; endings, hints, known towns and settings stay.
        store.remove(SaveKeys::DATA_FLG);
        store.remove(SaveKeys::DATA_ITEM);
        store.remove(SaveKeys::DATA_HAVING_ITEM);
        fadeImg->shown = true;
        scene.tweens.killTweensOf(fadeImg);
        scene.tweens.color(fadeImg, kOpaqueBlack, 2.0f)->onComplete([this] { ctx.app.requestLoad("GameScene"); });
    } else if (b == "ENDING") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        mainObj->shown = false;
        endingObj->shown = true;
    } else if (b == "HOWTO") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        howtoIndex = 0;
        howtoText->text = howtoMessageArray.empty() ? "" : howtoMessageArray[0];
        winHowtoObj->shown = true;
    } else if (b == "APP_REVIEW") {
        ctx.platform.openURL(setting(ctx.settings, "URL_REVIEW"));
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
    } else if (b == "HOWTO_NEXT") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        ++howtoIndex;
        if (howtoIndex >= static_cast<int>(howtoMessageArray.size()))
            winHowtoObj->shown = false;
        else
            howtoText->text = howtoMessageArray[static_cast<size_t>(howtoIndex)];
    } else if (b == "ENDING_CLOSE") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        mainObj->shown = true;
        endingObj->shown = false;
    } else if (b == "HINT_YES") {
        eHintWindowObj->shown = false;
        if (rewardedAd && rewardedAd->isLoaded() && ctx.platform.reachable()) ctx.ads.show(rewardedAd);
    } else if (b == "HINT_NO") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        eHintWindowObj->shown = false;
    } else if (b == "test") {
        scene.routines.start(Share());
    } else if (b == "PRIVACY") {
        ctx.platform.openURL(setting(ctx.settings, "URL_PRIVACY"));
    } else if (b == "INIT_ASK") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        winInitObj->shown = true;
    } else if (b == "INIT_CANCEL") {
        soundMgr.playSE(SoundMgr::TITLE_CLICK);
        winInitObj->shown = false;
    }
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
    if (store.getInt(SaveKeys::GETAD, 0) != 0) store.setInt(SaveKeys::GETAD, 0);
    else setAd();
    eHintWaitObj->shown = true;
    eHintBtnObj->shown = false;
    CreateAndLoadRewardedAd();
}

void TitleMgr::setAd() { ctx.ads.showBanner(setting(ctx.settings, "AD_ANDROID_BANNER"), request); }

void TitleMgr::CreateAndLoadRewardedAd() {
    ::CreateAndLoadRewardedAd(ctx, setting(ctx.settings, "AD_ANDROID_REWARDED"), request, rewardedAd, eHintWaitObj,
                              eHintBtnObj, rewardFlg);
}
