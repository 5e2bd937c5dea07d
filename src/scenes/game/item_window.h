// The held item's window, and the offer of an item in a conversation.
#pragma once
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

struct ItemWindow : GamePart {
    explicit ItemWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // ITEM, ITEM_CLOSE, ITEM_DETAIL

    // Fills the window with the held item; the lock button only for the locked phone.
    void showItem(const std::string& itemId);
    void open(const std::string& itemId);
    void close();

    BOUND_NODE(winItemObj);
    BOUND_NODE(winItemImg);
    BOUND_NODE(winItemNameText);
    BOUND_NODE(winItemDescriptionText);
    BOUND_NODE(winItemBtn);
};

struct ItemOffer : GamePart {
    explicit ItemOffer(GameMgr& g);
    static GameActions::Rows rows();  // ITEMGET_YES, ITEMGET_NO

    // Offers the item of a "GET:ITEM_X" page, saying what accepting it costs.
    void offer(const std::string& page);
    void close();

    BOUND_NODE(winItemGetObj);
    BOUND_NODE(winItemGetTitleText);
    BOUND_NODE(winItemGetImg);
    BOUND_NODE(winItemCautionText);
    std::string kariGetItemName;  // the item on offer

private:
    // The layout follows the text present: without a caution line its band closes, the card losing
    // that height at its top and what stands above the band moving down, so the answer buttons stay
    // where they are.
    void closeCautionBand(bool closed);

    BOUND_NODE(winItemGetCardObj);
    BOUND_NODE(winItemGetTopObj);
    BOUND_NODE(winItemCautionObj);
    struct Placed {
        Node* node;
        Vec2 pos, size;
    };
    // The card's pieces and the top as the scene file places them, with the band open.
    const std::vector<Placed> cardPieces;
    const float topY;
};
