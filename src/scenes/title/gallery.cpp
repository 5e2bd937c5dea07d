// The endings gallery of the title: one row per held item, the count of reached endings, the liar's
// wanted poster, and the reveal of a row's required item after a rewarded video.
#include "data/const.h"
#include "data/records.h"
#include "data/save_keys.h"
#include "scenes/title/title_mgr.h"

namespace {

const char* kItemLabel = "必要アイテム :";
const char* kHiddenItem = "必要アイテム :？？？？";

}  // namespace

TitleRowMgr::TitleRowMgr(TitleMgr& m, int index)
    : BoundNodes(m.scene, "rowMgrArray[" + std::to_string(index) + "]."), mgr(m) {}

void TitleRowMgr::setInfo(int kbn, const std::string& itemName) {
    std::vector<std::string> info = Const::retItemInfo(itemName);
    int index = Const::retItemIndex(itemName);
    titleNameText->text = info[2];
    // Holding nothing is no secret: that row always shows its "item".
    if ((kbn != 0 || itemName == "ITEM_NONE") && index >= 0) {
        itemImg->picture = mgr.itemSps[static_cast<size_t>(index)];
        itemText->text = kItemLabel + info[0];
        clearObj->shown = kbn == 1;
        rowBtnObj->shown = false;
    } else {
        itemImg->picture = mgr.hatenaSp;
        itemText->text = kHiddenItem;
        clearObj->shown = false;
        rowBtnObj->shown = true;
    }
}

void TitleMgr::fillGallery() {
    SaveStore& store = ctx.platform.store();
    std::vector<int> clear = Records::read(store, Records::clearInfo());
    int reached = 0;
    for (int i = 0; i < ROW_COUNT; ++i) {
        std::vector<int> hint = Records::read(store, Records::hints(i));
        int kbn = 0;
        if (clear[static_cast<size_t>(i)] == 1) {
            kbn = 1;
            ++reached;
        } else if (hint[0] == 1) {
            kbn = 2;
        }
        rowMgrArray[static_cast<size_t>(i)].setInfo(kbn, Const::retItemName(i));
    }
    clearCountText->text = std::to_string(reached) + " / " + std::to_string(ROW_COUNT);
    shareBtnObj->shown = reached == ROW_COUNT;
    shareLockedObj->shown = !shareBtnObj->shown;

    if (Records::read(store, Records::lier()) == 1) {
        eWantedImg->picture = lierFSp;
        eWantedTitleText->text = "嘘つきを探せ！：クリア";
        eWantedNameText->text = "アジェンスカのモダメ・ダ・ドーショ";
    } else {
        eWantedImg->picture = lierNFSp;
        eWantedTitleText->text = "嘘つきを探せ！：未発見";
        eWantedNameText->text = "嘘をついている人を探し出そう。";
    }
}

void TitleMgr::pushRowBtn(int index) {
    soundMgr.playSE(SoundMgr::TITLE_CLICK);
    selHintIndex = index;
    // A desktop players' build has no video to offer: the row opens at once.
    if (ctx.desktopPlayers) scene.routines.start(openHintAnime());
    else eHintWindowObj->shown = true;
}

Routine TitleMgr::openHintAnime() {
    if (selHintIndex < 0 || selHintIndex >= ROW_COUNT) co_return;
    TitleRowMgr& row = rowMgrArray[static_cast<size_t>(selHintIndex)];
    row.rowBtnObj->shown = false;
    row.itemImg->color = Colors::ClearWhite;
    row.itemText->color = Colors::ClearWhite;
    row.itemImg->picture = itemSps[static_cast<size_t>(selHintIndex)];
    row.itemText->text = kItemLabel + Const::retItemInfo(Const::retItemName(selHintIndex))[0];

    // Only the first hint is given here; the other two stay as they were.
    SaveStore& store = ctx.platform.store();
    std::vector<int> hint = Records::read(store, Records::hints(selHintIndex));
    hint[0] = 1;
    Records::write(store, Records::hints(selHintIndex), hint);

    soundMgr.playSE(SoundMgr::TITLE_HINT);
    for (Node* n : {row.itemImg, row.itemText}) {
        scene.tweens.killTweensOf(n);
        scene.tweens.color(n, Colors::White, 1.0f);
    }
    co_return;
}
