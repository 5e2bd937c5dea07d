// The hint window: three hints for every ending not reached yet, and for the liar while he is still
// at large. A hint is unlocked by watching a video to its end, and stays unlocked for every later run.
#include "scenes/game/hint_window.h"

#include <nlohmann/json.hpp>

#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"
#include "services/rewarded_video.h"

namespace {

constexpr int HINTS_PER_KEY = 3;
constexpr float HINT_FADE_SECONDS = 1.5f;

// The three states of one hint record as "1" (unlocked) or "0".
std::vector<std::string> hintStates(SaveStore& store, int itemIndex) {
    std::vector<std::string> states;
    for (int v : Records::read(store, Records::hints(itemIndex))) states.push_back(v == 1 ? "1" : "0");
    return states;
}

}  // namespace

GameActions::Rows HintWindow::rows() {
    return {
        GameActions::on("HINT",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.hintWin.hintItemIndex = 0;
                            g.hintWin.setHintWindow();
                            g.hintWin.winHintObj->shown = true;
                        }),
        GameActions::on("HINT_LEFT", [](GameMgr& g) { g.hintWin.turn(-1); }),
        GameActions::on("HINT_RIGHT", [](GameMgr& g) { g.hintWin.turn(1); }),
        GameActions::on("HINT_CLOSE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.hintWin.winHintObj->shown = false;
                        }),
        GameActions::onEach("HINT_OPEN", numberWords(HINTS_PER_KEY, 1),
                            [](GameMgr& g, const std::string& n) {
                                g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                                g.hintWin.openHintConfirm(n[0] - '1');
                            }),
    };
}

// A video can only be shown once it has loaded and the device is online.
bool HintWindow::videoReady() const { return rewardedAd && rewardedAd->isLoaded() && g.ctx.platform.reachable(); }

// One entry left (-1) or right (+1), round the list.
void HintWindow::turn(int step) {
    g.soundMgr.playSE(SoundMgr::GAME_CLICK);
    const int count = static_cast<int>(allHintList.size());
    if (count == 0) return;
    hintItemIndex = (hintItemIndex + step + count) % count;
    setHintWindow();
}

void HintWindow::buildHintList() {
    SaveStore& store = g.ctx.platform.store();
    std::vector<int> clearInfo = Records::read(store, Records::clearInfo());

    allHintList.clear();
    for (size_t n = 0; n < clearInfo.size() && n < Const::ITEM_COUNT; ++n) {
        if (clearInfo[n] == 1) continue;
        std::vector<std::string> entry{Const::retItemName(static_cast<int>(n))};
        for (auto& s : hintStates(store, static_cast<int>(n))) entry.push_back(std::move(s));
        allHintList.push_back(std::move(entry));
    }
    // Checked before the liar joins: with every ending seen the button goes, liar or not.
    if (allHintList.empty()) g.header.hideHintButton();

    if (g.lierKbn == 0) {
        std::vector<std::string> entry{"LIER"};
        for (auto& s : hintStates(store, -1)) entry.push_back(std::move(s));
        allHintList.push_back(std::move(entry));
    }
}

void HintWindow::setHintWindow() {
    if (hintItemIndex < 0 || static_cast<size_t>(hintItemIndex) >= allHintList.size()) return;
    const std::vector<std::string>& entry = allHintList[hintItemIndex];
    const std::string& key = entry[0];

    if (key == "LIER") hintTitleText->text = "ヒント：うそつきを探せ";
    else hintTitleText->text = "ヒント：" + Const::retItemInfo(key)[2];

    for (int i = 1; i <= HINTS_PER_KEY; ++i) {
        Node* label = hintHintTexts[i - 1];
        bool locked = entry[i] != "1";
        if (locked) label->text = std::to_string(i) + ".？？？？？";
        else label->text = std::to_string(i) + "." + Const::retHintStr(key, i - 1);
        hintLockImgs[i - 1]->shown = locked;
        hintLockBtns[i - 1]->shown = locked;
    }
}

void HintWindow::openHintConfirm(int index) {
    selHintIndex = index;
    // A desktop players' build has no video to offer: the hint opens at once.
    if (g.ctx.desktopPlayers) {
        openHintAnime();
        return;
    }
    g.confirm.open("ヒント開放", "動画広告を視聴してヒントを開放しますか？", CONFIRM_KBN::HINT);
    // Without a video the OK button gives way to the waiting sign; the loaded event swaps them back.
    g.confirm.showVideoReady(videoReady());
}

void HintWindow::hintConfirmOk() {
    g.confirm.close();
    if (videoReady()) g.ctx.ads.show(rewardedAd);
}

void HintWindow::openHintAnime() {
    if (hintItemIndex < 0 || static_cast<size_t>(hintItemIndex) >= allHintList.size()) return;
    if (selHintIndex < 0 || selHintIndex >= HINTS_PER_KEY) return;
    std::vector<std::string>& entry = allHintList[hintItemIndex];
    const std::string key = entry[0];
    entry[selHintIndex + 1] = "1";

    // The liar's entry has no item index; hintKey turns that into the liar's own record.
    std::vector<int> states;
    for (int i = 1; i <= HINTS_PER_KEY; ++i) states.push_back(entry[i] == "1" ? 1 : 0);
    Records::write(g.ctx.platform.store(), Records::hints(Const::retItemIndex(key)), states);

    Node* label = hintHintTexts[selHintIndex];
    hintLockBtns[selHintIndex]->shown = false;
    hintLockImgs[selHintIndex]->shown = false;
    label->color = CL_WHITE_A;
    label->text = std::to_string(selHintIndex + 1) + "." + Const::retHintStr(key, selHintIndex);
    g.soundMgr.playSE(SoundMgr::GAME_HINT);
    g.scene.tweens.killTweensOf(label);
    g.scene.tweens.color(label, Colors::White, HINT_FADE_SECONDS);
}

// --- Rewarded videos ---------------------------------------------------------------------------

void HintWindow::setupAds() {
    AdService& ads = g.ctx.ads;
    ads.initialize([] {});
    ads.setAppMuted(true);
    request = AdRequest{};
    ::CreateAndLoadRewardedAd(g.ctx, g.ctx.settings.value("AD_ANDROID_REWARDED", ""), request, rewardedAd,
                              g.confirm.winConfirmMovieWaitObj, g.confirm.winConfirmBtnObj, rewardFlg);
}

void HintWindow::update() {
    if (rewardFlg) {
        rewardFlg = false;
        openHintAnime();
    }
}
