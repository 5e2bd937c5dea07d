// The result panel: the clear record written at scene start, the panel filled then and shown at the
// end of the talk, its links and the share.
#include "scenes/ending/result_panel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/const.h"
#include "data/records.h"
#include "engine/node.h"
#include "scenes/ending/ending_mgr.h"
#include "services/share.h"

namespace {
// The lengths of the clips "end_bgm" and "end_bgm_theme".
constexpr double kMelodySeconds = 30.0;
constexpr double kThemeSeconds = 15.0;
}  // namespace

bool ResultPanel::isShown() const { return lastObj->shown; }

EndingActions::Rows ResultPanel::rows() {
    return {
        EndingActions::on("END_TITLE", [](EndingMgr& e) { e.backToTitle(); }),
        EndingActions::on("END_REVIEW", [](EndingMgr& e) { e.result.openLink(reviewLinkSetting(e.ctx)); }),
        EndingActions::on("END_APP", [](EndingMgr& e) { e.result.openLink("URL_OTHER_APP"); }),
        EndingActions::on("END_OTHER", [](EndingMgr& e) { e.result.openLink("URL_MAKER_PAGE"); }),
        EndingActions::on("END_TWEET", [](EndingMgr& e) { e.scene.routines.start(e.result.Share()); }),
    };
}

void ResultPanel::prepare() {
    lItemImg->picture = e.itemSps[static_cast<size_t>(Const::retItemIndex(e.itemName))];
    lastObj->shown = false;
    lClearTitleText->text = Const::retItemInfo(e.itemName)[2];
    lClearTitleText->color = Colors::ClearWhite;
    lClearText->color = Colors::ClearDeepRed;
    lClearRemainText->color = Colors::ClearDeepRed;
    lBtnObj->shown = false;
    hideUnconfiguredLinks(e.ctx, *lBtnObj,
                          {{"END_REVIEW", reviewLinkSetting(e.ctx)}, {"END_APP", "URL_OTHER_APP"}, {"END_OTHER", "URL_MAKER_PAGE"}},
                          &e.scene.node("lLinkRowObj"), 5, 620);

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
}

// Marks this ending as reached before anything plays, so it counts even if the player leaves during
// the talk. The other endings are written back as read (a damaged field as its default).
void ResultPanel::updateClearInfo() {
    SaveStore& store = e.ctx.platform.store();
    std::vector<int> reached = Records::read(store, Records::clearInfo());
    const size_t held = static_cast<size_t>(Const::retItemIndex(e.itemName));
    isFirstClear = reached[held] != 1;
    reached[held] = 1;
    remainCount = static_cast<int>(std::count(reached.begin(), reached.end(), 0));
    Records::write(store, Records::clearInfo(), reached);
}

Routine ResultPanel::lastAnime() {
    // The ship's hum would ring on under the melody's first bars.
    e.soundMgr.stopSE(SoundMgr::END_GRAY_SHIP);
    e.soundMgr.playSE(SoundMgr::END_BGM);
    lastObj->shown = true;
    co_await wait(1.0);
    e.scene.tweens.color(lClearTitleText, Colors::White, 1.0f);
    e.scene.tweens.color(lClearText, Colors::DeepRed, 1.0f);
    e.scene.tweens.color(lClearRemainText, Colors::DeepRed, 1.0f);
    co_await wait(1.5);
    lBtnObj->shown = true;
    // The melody plays once; a quiet phrase of its theme carries the panel on for as long as it shows.
    co_await wait(kMelodySeconds - 2.5);
    while (true) {
        e.soundMgr.playSE(SoundMgr::END_BGM_THEME);
        co_await wait(kThemeSeconds);
    }
}

void ResultPanel::openLink(const char* settingKey) {
    e.ctx.platform.openURL(linkSetting(e.ctx, settingKey));
    e.soundMgr.playSE(SoundMgr::END_CLICK);
}

Routine ResultPanel::Share() {
    co_await nextFrame();
    openShareSheet(e.ctx);
}
