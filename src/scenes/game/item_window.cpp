/*
 * Shows the item the player holds, and the card that offers a newly found one. Both look an item's
 * id up in Const for its texts and its index, which picks the picture from GameMgr's itemSprites.
 * An offer takes its id from a script page and keeps it in kariGetItemName, and the YES and NO
 * rows pass the answer to GameMgr.
 */
#include "scenes/game/item_window.h"

#include "data/const.h"
#include "engine/node.h"
#include "scenes/game/game_mgr.h"

GameActions::Rows ItemWindow::rows() {
    return {
        GameActions::on("ITEM",
                        [](GameMgr& g) {
                            if (g.havingItemName() == "ITEM_NONE") return;
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.itemWin.open(g.havingItemName());
                        }),
        GameActions::on("ITEM_CLOSE",
                        [](GameMgr& g) {
                            g.soundMgr.playSE(SoundMgr::GAME_CLICK);
                            g.itemWin.close();
                        }),
        GameActions::on("ITEM_DETAIL", [](GameMgr& g) { g.unlockWin.openUnlock(); }),
    };
}

void ItemWindow::showItem(const std::string& itemId) {
    const std::vector<std::string> info = Const::retItemInfo(itemId);
    winItemNameText->text = info[0];
    winItemDescriptionText->text = info[1];
    const int index = Const::retItemIndex(itemId);
    // An id with no index keeps the picture shown before, whereas offer empties it.
    if (index >= 0) winItemImg->picture = g.itemSprites[static_cast<size_t>(index)];
    winItemBtn->shown = itemId == "ITEM_PHONE_LOCK";
}

void ItemWindow::open(const std::string& itemId) {
    showItem(itemId);
    winItemObj->shown = true;
}

void ItemWindow::close() { winItemObj->shown = false; }

ItemOffer::ItemOffer(GameMgr& g)
    : GamePart(g),
      cardPieces([this] {
          // The card's layout is copied once, before an offer resizes it, so closeCautionBand
          // works from these originals and repeated offers don't add up.
          std::vector<Placed> out;
          for (auto& c : winItemGetCardObj->children) out.push_back({c.get(), c->pos, c->size});
          return out;
      }()),
      topY(winItemGetTopObj->pos.y) {}

GameActions::Rows ItemOffer::rows() {
    return {GameActions::on("ITEMGET_YES", [](GameMgr& g) { g.itemGetYes(); }),
            GameActions::on("ITEMGET_NO", [](GameMgr& g) { g.itemGetNo(); })};
}

void ItemOffer::offer(const std::string& page) {
    kariGetItemName = page.size() > 4 ? page.substr(4) : "";  // after "GET:"
    winItemGetTitleText->text = Const::retItemInfo(kariGetItemName)[0] + "を入手しました";
    const int index = Const::retItemIndex(kariGetItemName);
    winItemGetImg->picture = index >= 0 ? g.itemSprites[static_cast<size_t>(index)] : "";
    // One item at a time: say what accepting this one costs.
    const bool holding = g.havingItemName() != "ITEM_NONE";
    if (holding)
        winItemCautionText->text = "入手する場合、" + Const::retItemInfo(g.havingItemName())[0] + "は破棄されます";
    winItemCautionText->shown = holding;
    closeCautionBand(!holding);
    winItemGetObj->shown = true;
}

// Taking room off the height and half of it off pos.y keeps the lower edge in place: with a band
// of 40, a piece 200 high at y 0 becomes 160 high at -20, its lower edge still at -100. The top
// piece drops by the full 40, and a room of 0 restores the layout.
void ItemOffer::closeCautionBand(bool closed) {
    const float room = closed ? winItemCautionObj->size.y : 0;
    for (const Placed& p : cardPieces) {
        p.node->size = {p.size.x, p.size.y - room};
        p.node->pos = {p.pos.x, p.pos.y - room * 0.5f};
    }
    winItemGetTopObj->pos.y = topY - room;
}

void ItemOffer::close() { winItemGetObj->shown = false; }
