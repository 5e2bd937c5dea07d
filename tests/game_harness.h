// Runs the real exploration scene in-process on the virtual clock, as the headless driver does.
#pragma once
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/sdl/sdl_renderer.h"
#include "scenes/game/game_mgr.h"
#include "scenes/scene_registry.h"

struct GameHarness {
    Platform platform{std::make_unique<MemorySaveStore>(), std::filesystem::temp_directory_path(), true};
    RecorderAudio audio{platform.events, nullptr};
    App app{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)};
    std::ostringstream out;
    Driver driver{app, out};

    GameHarness() { registerGameScenes(app); }
    SaveStore& store() { return platform.store(); }
    // Loads GameScene (set save keys before this) and, unless told otherwise, waits for the first day.
    GameMgr& start(bool waitForDay = true) {
        app.loadScene("GameScene");
        if (waitForDay) wait(4.1);
        return game();
    }
    GameMgr& game() { return dynamic_cast<GameMgr&>(*controller()); }
    void wait(double s) { run("wait " + std::to_string(s)); }
    // Presses a button by its action; fails the test when no reachable button has it.
    void press(const std::string& action) {
        DriverResult r = driver.run("press " + action);
        EXPECT_EQ(r.exitCode, 0) << r.message;
    }
    bool canPress(const std::string& action) { return driver.run("press " + action).exitCode == 0; }
    void run(const std::string& line) {
        DriverResult r = driver.run(line);
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    Node& node(const std::string& name) { return app.scene()->node(name); }
    std::vector<nlohmann::json> events() { return platform.events.take(); }
    // Indices of the sound events since the last call.
    std::vector<int> sounds() {
        std::vector<int> out;
        for (const auto& e : platform.events.take())
            if (e["type"] == "sound") out.push_back(e["index"].get<int>());
        return out;
    }
    SceneController* controller() { return app.controller(); }
};
