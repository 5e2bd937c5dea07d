// TitleMgr: scene start, the per-frame update, the action table, the links and the share, the
// one-time copy of the share picture and the banner. The gallery and the reveal window live beside it.
#include "scenes/title/title_mgr.h"
#include "services/share.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "engine/file_read.h"
#include "services/screen_layout.h"

TitlePart::TitlePart(TitleMgr& mgr) : BoundNodes(mgr.scene), t(mgr) {}

TitleActions::Rows TitleMgr::ownRows() {
    auto click = [](TitleMgr& t) { t.soundMgr.playSE(SoundMgr::TITLE_CLICK); };
    return {
        TitleActions::on("START", [](TitleMgr& t) { t.startRun(); }),
        TitleActions::on("HOWTO",
                         [click](TitleMgr& t) {
                             click(t);
                             t.rules.open();
                         }),
        TitleActions::on("HOWTO_NEXT",
                         [click](TitleMgr& t) {
                             click(t);
                             t.rules.next();
                         }),
        TitleActions::on("APP_REVIEW",
                         [click](TitleMgr& t) {
                             t.ctx.platform.openURL(linkSetting(t.ctx, reviewLinkSetting(t.ctx)));
                             click(t);
                         }),
        TitleActions::on("PRIVACY",
                         [](TitleMgr& t) { t.ctx.platform.openURL(linkSetting(t.ctx, "URL_PRIVACY")); }),
        TitleActions::on("CREDITS",
                         [click](TitleMgr& t) {
                             t.ctx.platform.openURL(linkSetting(t.ctx, "URL_CREDITS"));
                             click(t);
                         }),
        TitleActions::on("test", [](TitleMgr& t) { t.scene.routines.start(t.Share()); }),
        TitleActions::on("INIT_ASK",
                         [click](TitleMgr& t) {
                             click(t);
                             t.winInitObj->shown = true;
                         }),
        TitleActions::on("INIT_CANCEL",
                         [click](TitleMgr& t) {
                             click(t);
                             t.winInitObj->shown = false;
                         }),
        TitleActions::on("INIT",
                         [](TitleMgr& t) {
                             t.ctx.platform.store().removeAll();
                             t.ctx.app.requestLoad("TitleScene");
                         }),
    };
}

const TitleActions& TitleMgr::actions() {
    static const TitleActions table{ownRows(), TitleGallery::rows(), RevealWindow::rows()};
    return table;
}

std::string TitleMgr::setting(const char* key) const { return linkSetting(ctx, key); }

bool TitleMgr::acceptsAction(const std::string& action) { return actions().accepts(action); }

TitleMgr::TitleMgr(SceneContext& c)
    : BoundNodes(c.scene), ctx(c), scene(c.scene), soundMgr(c.audio, c.platform.store(), c.scene.audio) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
}

TitleMgr::~TitleMgr() = default;

void TitleMgr::setDisplay() { canvasSize = setDisplayTitle(scene, ctx.safeAreaPx, galleryGap); }

void TitleMgr::start() {
    SaveStore& store = ctx.platform.store();
    soundMgr.getSoundKbn();
    if (Records::read(store, Records::moved()) == 0) {
        scene.routines.start(LoadPng());
        store.setInt(SaveKeys::MOVE, 1);
    }
    setupAds();
    hideUnconfiguredLinks(ctx, *mainObj,
                          {{"APP_REVIEW", reviewLinkSetting(ctx)}, {"PRIVACY", "URL_PRIVACY"}, {"CREDITS", "URL_CREDITS"}},
                          &scene.node("linkRowObj"), 12, 600);
    setDisplay();
    // The first hint of the unarmed ending is free.
    if (Records::read(store, Records::hints(0)) == std::vector<int>{0, 0, 0})
        Records::write(store, Records::hints(0), {1, 0, 0});
    mainObj->shown = true;
    gallery.reset();
    gallery.fillGallery();

    fadeImg->color = Colors::Black;
    fadeImg->shown = true;
    scene.tweens.killTweensOf(fadeImg);
    scene.tweens.color(fadeImg, Colors::ClearBlack, 1.0f)->onComplete([this] { fadeImg->shown = false; });
}

void TitleMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
    reveal.update();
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

Routine TitleMgr::Share() {
    co_await nextFrame();
    openShareSheet(ctx);
}

// The share picture ships with the game and is copied once into the data folder, where the share
// sheet can reach it. "MOVE" is already stored when this runs, so a failed copy waits for a reset.
Routine TitleMgr::LoadPng() {
    std::filesystem::path from = ctx.app.assetsDir() / "icon.png";
    std::filesystem::path to = ctx.platform.dataDir() / "icon.png";
    FileBytes picture = readFileCapped(from, 4u << 20);  // ours is 27 KB
    const std::string bytes = std::move(picture.bytes);
    co_await nextFrame();  // the read is done: write on the next step, as after a finished request
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    // Written beside it and renamed into place: on a full disk the picture is whole or not there,
    // never an empty file that stays until a reset.
    std::filesystem::path part = to;
    part += ".part";
    bool ok = !bytes.empty();
    if (ok) {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        ok = out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) && out.flush();
    }
    if (ok) std::filesystem::rename(part, to, ec);
    if (!ok || ec) {
        std::filesystem::remove(part, ec);
        std::cerr << "hoshifuru: could not copy the share picture to " << to.string() << "\n";
    }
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
    else if (!ctx.desktopPlayers) ads.showBanner(setting("AD_ANDROID_BANNER"), request);
    reveal.loadVideo();
}
