// The menu (sound, back to the title, rules) and the rules pages it opens.
#pragma once
#include <string>
#include <vector>

#include "scenes/game/game_part.h"

struct MenuWindow : GamePart {
    explicit MenuWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // MENU, MENU_CLOSE, MENU_SOUND, MENU_TITLE, MENU_HOWTO

    // The sound button's picture for the current setting.
    void showSound();

    BOUND_NODE(winMenuObj);
    BOUND_NODE(winMenuSoundImg);
    BOUND_TEXT(soundOnSp);
    BOUND_TEXT(soundOffSp);
};

struct RulesWindow : GamePart {
    explicit RulesWindow(GameMgr& g);
    static GameActions::Rows rows();  // HOWTO_NEXT

    void open();  // from its first page
    void showPage();

    BOUND_NODE(winHowtoObj);
    BOUND_NODE(howtoText);
    BOUND_NODE(howtoPageText);
    BOUND_NODE(howtoNextText);
    const std::vector<std::string> howtoMessageArray;
    int howtoIndex = 0;
};
