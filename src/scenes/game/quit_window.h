// The desktop's "quit now?" dialog: a window closed mid-run would lose the whole run, which is never
// stored, so the first close asks; a second close, or 終了する, quits.
#pragma once
#include "scenes/game/game_part.h"

struct QuitWindow : GamePart {
    explicit QuitWindow(GameMgr& g) : GamePart(g) {}
    static GameActions::Rows rows();  // QUIT_OK, QUIT_CANCEL

    // A close of the window was asked: true while the dialog keeps the game open.
    bool holdClose();

    BOUND_NODE(winQuitObj);
};
