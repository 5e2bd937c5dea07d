// The menu (sound, back to the title, rules) and the rules pages it opens (services/rules_window.h).
#pragma once
#include "scenes/game/game_part.h"

struct MenuWindow : GamePart {
    explicit MenuWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // MENU, MENU_CLOSE, MENU_SOUND, MENU_TITLE, MENU_HOWTO, HOWTO_NEXT

    // The sound button's picture for the current setting.
    void showSound();

    BOUND_NODE(winMenuObj);
    BOUND_NODE(winMenuSoundImg);
    BOUND_TEXT(soundOnSp);
    BOUND_TEXT(soundOffSp);
};
