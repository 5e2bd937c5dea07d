// Runs the real exploration scene in-process on the virtual clock.
#pragma once
#include "scene_harness.h"
#include "scenes/game/game_mgr.h"

struct GameHarness : SceneHarness {
    // Loads GameScene (set save keys before this) and, unless told otherwise, waits for the first day.
    GameMgr& start(bool waitForDay = true) {
        app.loadScene("GameScene");
        if (waitForDay) wait(4.1);
        return game();
    }
    GameMgr& game() { return dynamic_cast<GameMgr&>(*app.controller()); }
    SceneController* controller() { return app.controller(); }
};
