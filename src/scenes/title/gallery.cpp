// The endings gallery of the title: one row per held item, the count of reached endings and the
// liar's wanted poster.
#include "scenes/title/gallery.h"

#include "data/const.h"
#include "data/records.h"
#include "engine/node.h"
#include "scenes/title/title_mgr.h"

namespace {

// Begins with the same words as TitleRowMgr::ITEM_LABEL, so a change to one needs the other
// changed too.
const char* kHiddenItem = "必要アイテム :？？？？";

}  // namespace

TitleRowMgr::TitleRowMgr(TitleMgr& m, int index)
    : BoundNodes(m.scene, "rowMgrArray[" + std::to_string(index) + "]."), mgr(m) {}

// Both branches set the same four nodes, so a row can be filled again from any earlier state. From
// the item's info, entry 2 is the title and entry 0 the item's name.
void TitleRowMgr::setInfo(int kbn, const std::string& itemName) {
    std::vector<std::string> info = Const::retItemInfo(itemName);
    int index = Const::retItemIndex(itemName);
    titleNameText->text = info[2];
    // Holding nothing is no secret: that row always shows its "item".
    if ((kbn != 0 || itemName == "ITEM_NONE") && index >= 0) {
        itemImg->picture = mgr.gallery.itemSps[static_cast<size_t>(index)];
        itemText->text = ITEM_LABEL + info[0];
        // A revealed row (2), or the ITEM_NONE row before its ending is reached, shows its item
        // without the clear mark.
        clearObj->shown = kbn == 1;
        rowBtnObj->shown = false;
    } else {
        itemImg->picture = mgr.gallery.hatenaSp;
        itemText->text = kHiddenItem;
        clearObj->shown = false;
        rowBtnObj->shown = true;
    }
}

TitleGallery::TitleGallery(TitleMgr& t) : TitlePart(t) {
    // With the full size reserved, no row is moved while the array grows.
    rowMgrArray.reserve(ROW_COUNT);
    for (int i = 0; i < ROW_COUNT; ++i) {
        TitleRowMgr& r = rowMgrArray.emplace_back(t, i);
        // The action's number picks the row to reveal, so a button wired to another row would open
        // the wrong one. The scene fails at construction instead.
        if (r.rowBtnObj->action != "row:" + std::to_string(i))
            throw SceneError(boundScene.file.string() + ": node rowMgrArray[" + std::to_string(i) +
                             "].rowBtnObj must send \"row:" + std::to_string(i) + "\"");
    }
}

TitleActions::Rows TitleGallery::rows() {
    return {
        TitleActions::on("ENDING", [](TitleMgr& t) { t.gallery.show(true); }),
        TitleActions::on("ENDING_CLOSE", [](TitleMgr& t) { t.gallery.show(false); }),
        TitleActions::onEach("row:", numberWords(ROW_COUNT),
                             [](TitleMgr& t, const std::string& n) { t.pushRowBtn(n[0] - '0'); }),
    };
}

// Both nodes turn clear before their contents change, so the new item fades in rather than
// flashing up. clearObj is left alone, as a hidden row has it off already.
void TitleRowMgr::reveal(const std::string& picture, const std::string& label) {
    rowBtnObj->shown = false;
    itemImg->color = Colors::ClearWhite;
    itemText->color = Colors::ClearWhite;
    itemImg->picture = picture;
    itemText->text = label;
    for (Node* n : {itemImg, itemText}) {
        // An earlier fade on the same node would compete with the new one.
        mgr.scene.tweens.killTweensOf(n);
        mgr.scene.tweens.color(n, Colors::White, 1.0f);
    }
}

void TitleGallery::reset() {
    endingObj->shown = false;
    endingObj->pos = {0, 0};
}

void TitleGallery::show(bool shown) {
    t.soundMgr.playSE(SoundMgr::TITLE_CLICK);
    // The title's own screen, which the gallery covers whole: one node, not worth a verb of its own.
    t.mainObj->shown = !shown;
    endingObj->shown = shown;
}

void TitleGallery::fillGallery() {
    SaveStore& store = t.ctx.platform.store();
    std::vector<int> clear = Records::read(store, Records::clearInfo());
    int reached = 0;
    for (int i = 0; i < ROW_COUNT; ++i) {
        // Only the first hint counts here, and a reached ending outranks it: clear 1 with hint 1
        // gives 1, not 2.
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
    // Exactly one of the two share nodes shows: "8 / 9" keeps the locked one, "9 / 9" brings the
    // button.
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
