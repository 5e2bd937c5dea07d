// The menu (sound, text speed, back to the title, rules) and the rules pages it opens
// (services/rules_window.h).
#pragma once
#include "scenes/game/game_part.h"

struct MenuWindow : GamePart {
    explicit MenuWindow(GameMgr& g) : GamePart(g) {}
    // MENU, MENU_CLOSE, MENU_SOUND, TEXT_SPEED, MENU_TITLE, MENU_HOWTO, HOWTO_NEXT; in a desktop
    // window also MENU_FULLSCREEN and MENU_QUIT
    static GameActions::Rows rows();

    // The sound button's picture for the current setting.
    void showSound();
    // The text speed row's label for the current setting (data/text_speed.h).
    void showTextSpeed();
    // The full-screen and quit rows, where the game has a window of its own.
    void showDesktopRows();

    BOUND_NODE(winMenuObj);
    BOUND_NODE(winMenuSoundImg);
    BOUND_NODE(menuTextSpeedText);
    BOUND_NODE(winMenuDesktopObj);
    BOUND_NODE(winMenuDesktopBackObj);
    BOUND_NODE(winMenuPhoneBackObj);
    BOUND_TEXT(soundOnSp);
    BOUND_TEXT(soundOffSp);
};
