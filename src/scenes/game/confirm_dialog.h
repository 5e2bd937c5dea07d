// The yes/no dialog. What OK does depends on who opened it; GameMgr carries that out.
#pragma once
#include <string>

#include "scenes/game/game_part.h"

enum class CONFIRM_KBN { MOVE = 0, ITEM_USE = 1, LIER = 2, TITLE = 3, HINT = 4 };

struct ConfirmDialog : GamePart {
    explicit ConfirmDialog(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // CONFIRM_OK, CONFIRM_CANCEL

    void open(const std::string& title, const std::string& body, CONFIRM_KBN kind);
    void close();
    // A hint's OK waits for its video: the waiting sign stands in for the button until one has loaded.
    void showVideoReady(bool ready);

    BOUND_NODE(winConfirmObj);
    BOUND_NODE(winConfirmTitleText);
    BOUND_NODE(winConfirmBodyText);
    BOUND_NODE(winConfirmBtnObj);
    BOUND_NODE(winConfirmMovieWaitObj);
    CONFIRM_KBN confKbn = CONFIRM_KBN::MOVE;
};
