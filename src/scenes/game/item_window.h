// The held item's window, and the offer of an item in a conversation.
#pragma once
#include <string>

#include "scenes/game/game_part.h"

struct ItemWindow : GamePart {
    explicit ItemWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // ITEM, ITEM_CLOSE, ITEM_DETAIL

    // Fills the window with the held item; the lock button only for the locked phone.
    void showItem(const std::string& itemId);

    BOUND_NODE(winItemObj);
    BOUND_NODE(winItemImg);
    BOUND_NODE(winItemNameText);
    BOUND_NODE(winItemDescriptionText);
    BOUND_NODE(winItemBtn);
};

struct ItemOffer : GamePart {
    explicit ItemOffer(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // ITEMGET_YES, ITEMGET_NO

    // Offers the item of a "GET:ITEM_X" page, saying what accepting it costs.
    void offer(const std::string& page);

    BOUND_NODE(winItemGetObj);
    BOUND_NODE(winItemGetTitleText);
    BOUND_NODE(winItemGetImg);
    BOUND_NODE(winItemCautionText);
    std::string kariGetItemName;  // the item on offer
};
