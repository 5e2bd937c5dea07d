// Runs the real exploration scene in-process on the virtual clock.
#pragma once
#include "scene_harness.h"
#include "scenes/game/game_mgr.h"

struct GameHarness : SceneHarness {
    using SceneHarness::SceneHarness;
    // Loads GameScene (set save keys before this) and, unless told otherwise, waits for the first day.
    GameMgr& start(bool waitForDay = true) {
        app.loadScene("GameScene");
        if (waitForDay) wait(4.1);
        return game();
    }
    GameMgr& game() { return dynamic_cast<GameMgr&>(*app.controller()); }
    // Opens the map and turns to the detail page of `town`.
    void openDetail(int town) {
        press("MAP");
        press("place:" + std::to_string(town));
        wait(0.3);
    }
    // Confirms a move to (or a rest in) `town`; the day change starts after the 1 s fade.
    void confirmMove(int town) {
        openDetail(town);
        press("MAP_MOVE");
        press("CONFIRM_OK");
    }
    SceneController* controller() { return app.controller(); }
};
