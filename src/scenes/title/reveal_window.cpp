// The reveal window of the gallery and the rewarded video behind it.
#include "scenes/title/reveal_window.h"

#include "data/const.h"
#include "data/records.h"
#include "engine/node.h"
#include "scenes/title/title_mgr.h"
#include "services/rewarded_video.h"

TitleActions::Rows RevealWindow::rows() {
    return {
        TitleActions::on("HINT_YES",
                         [](TitleMgr& t) {
                             RevealWindow& r = t.reveal;
                             // The window closes whatever follows. The video needs all three
                             // conditions, and the pointer is tested before isLoaded; otherwise
                             // the row simply stays hidden.
                             r.eHintWindowObj->shown = false;
                             if (r.rewardedAd && r.rewardedAd->isLoaded() && t.ctx.platform.reachable())
                                 t.ctx.ads.show(r.rewardedAd);
                         }),
        TitleActions::on("HINT_NO",
                         [](TitleMgr& t) {
                             t.soundMgr.playSE(SoundMgr::TITLE_CLICK);
                             t.reveal.eHintWindowObj->shown = false;
                         }),
    };
}

void RevealWindow::pushRowBtn(int index) {
    t.soundMgr.playSE(SoundMgr::TITLE_CLICK);
    // Stored before either path, because openHintAnime reads it, on the video's path only after
    // the reward.
    selHintIndex = index;
    // A desktop players' build has no video to offer: the row opens at once.
    if (t.ctx.desktopPlayers) t.scene.routines.start(openHintAnime());
    else eHintWindowObj->shown = true;
}

void RevealWindow::loadVideo() {
    eHintWaitObj->shown = true;
    eHintBtnObj->shown = false;
    CreateAndLoadRewardedAd(t.ctx, t.setting("AD_ANDROID_REWARDED"), t.request, rewardedAd, eHintWaitObj, eHintBtnObj,
                            rewardFlg);
}

void RevealWindow::update() {
    if (!rewardFlg) return;
    // Cleared before the routine starts, so one reward gives one reveal and not one every frame.
    rewardFlg = false;
    t.scene.routines.start(openHintAnime());
}

// Nothing is awaited, so the body runs through in one go while the tweens carry the fade on. The
// range is checked before the index is used for rows and pictures.
Routine RevealWindow::openHintAnime() {
    if (selHintIndex < 0 || selHintIndex >= TitleGallery::ROW_COUNT) co_return;
    const size_t index = static_cast<size_t>(selHintIndex);
    t.gallery.rowMgrArray[index].reveal(
        t.gallery.itemSps[index], TitleRowMgr::ITEM_LABEL + Const::retItemInfo(Const::retItemName(selHintIndex))[0]);

    // Only the first hint is given here; the other two stay as they were.
    SaveStore& store = t.ctx.platform.store();
    std::vector<int> hint = Records::read(store, Records::hints(selHintIndex));
    // {0, 1, 0} becomes {1, 1, 0}. fillGallery reads this entry, so the row is still open when the
    // title next starts.
    hint[0] = 1;
    Records::write(store, Records::hints(selHintIndex), hint);

    t.soundMgr.playSE(SoundMgr::TITLE_HINT);
    co_return;
}
