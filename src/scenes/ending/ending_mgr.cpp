// EndingMgr: scene start, the action table, the way back to the title, and the checked pictures of
// the settings. The stage, the talk and the result panel live beside this file.
#include "scenes/ending/ending_mgr.h"

#include <filesystem>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "data/text_speed.h"
#include "services/screen_layout.h"

namespace {

std::string checkedPicture(const SceneContext& ctx, const char* key, const std::string& picture) {
    const std::filesystem::path images = ctx.app.assetsDir() / "images";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(images / picture, ec))
        throw SceneError(ctx.scene.file.string() + ": setting \"" + key + "\": picture \"" + picture +
                         "\" not found in " + images.string());
    return picture;
}

}  // namespace

std::string settingPicture(const SceneContext& ctx, const char* key) {
    return checkedPicture(ctx, key, ctx.scene.text(key));
}

std::vector<std::string> settingPictures(const SceneContext& ctx, const char* key, size_t atLeast, size_t atMost) {
    std::vector<std::string> v = ctx.scene.list(key);
    if (v.size() < atLeast || v.size() > atMost)
        throw SceneError(ctx.scene.file.string() + ": setting \"" + key + "\" needs " + std::to_string(atLeast) +
                         (atLeast == atMost ? "" : " or more") + " pictures");
    for (const std::string& picture : v) checkedPicture(ctx, key, picture);
    return v;
}

EndingPart::EndingPart(EndingMgr& mgr) : BoundNodes(mgr.scene), e(mgr) {}

std::string EndingPart::picture(const char* key) const { return settingPicture(e.ctx, key); }

std::vector<std::string> EndingPart::pictures(const char* key, size_t atLeast, size_t atMost) const {
    return settingPictures(e.ctx, key, atLeast, atMost);
}

const EndingActions& EndingMgr::actions() {
    static const EndingActions table{SpeechPanel::rows(), ResultPanel::rows()};
    return table;
}

bool EndingMgr::acceptsAction(const std::string& action) { return actions().accepts(action); }

EndingMgr::EndingMgr(SceneContext& c)
    : BoundNodes(c.scene),
      ctx(c),
      scene(c.scene),
      soundMgr(c.audio, c.platform.store(), c.scene.audio),
      itemSps(settingPictures(c, "itemSps", 9, 9)),
      testIndex(static_cast<int>(c.scene.numberOr("testIndex", 0))),
      testVol(static_cast<float>(c.scene.numberOr("testVol", 1.0))) {
    // The sound manager wakes with its scene, before the controller's start.
    soundMgr.wakeUp();
}

EndingMgr::~EndingMgr() = default;

void EndingMgr::setDisplay() { canvasSize = setDisplayEnding(scene, ctx.safeAreaPx, stage.grayHeight); }

void EndingMgr::start() {
    setDisplay();
    soundMgr.getSoundKbn();
    stage.reset();
    itemName = Records::readHeldItem(ctx.platform.store());
    speech.reset(itemName, TextSpeed::read(ctx.platform.store()));
    result.prepare();
    scene.routines.start(stage.grayAnime());
}

void EndingMgr::update() {
    // The developer screenshot key is handled by the frame loop for every scene.
}

void EndingMgr::backToTitle() {
    soundMgr.playSE(SoundMgr::END_CLICK);
    fadeImg->shown = true;
    // Stored before the fade, so the title opened next knows it was entered from a run.
    ctx.platform.store().setInt(SaveKeys::GETAD, 1);
    scene.tweens.killTweensOf(fadeImg);
    scene.tweens.color(fadeImg, Colors::Black, 1.0f)->onComplete([this] { ctx.app.requestLoad("TitleScene"); });
}
