// Runs a real scene in-process on the virtual clock, as the headless driver does, with an in-memory
// save store. The game, title and ending harnesses add their scene's own start and accessors.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "scenes/scene_registry.h"
#include "temp_dir.h"

// How many ad events of that kind ("load", "loaded", "closed", ...) are among these events.
inline int countAdEvents(const std::vector<nlohmann::json>& events, const std::string& name) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const nlohmann::json& e) {
        return e["type"] == "ad" && e["event"] == name;
    }));
}

struct SceneHarness {
    TempDir ownDataDir{"hoshifuru_scene"};
    const std::filesystem::path dataDir = ownDataDir.path;  // a data folder of this harness's own
    Platform platform;
    RecorderAudio audio{platform.events, nullptr};
    App app;
    std::ostringstream out;
    Driver driver{app, out};

    // An in-memory save store unless the test brings a store of its own (a real file, say).
    explicit SceneHarness(std::unique_ptr<SaveStore> saveStore = std::make_unique<MemorySaveStore>())
        : platform(std::move(saveStore), dataDir, true),
          app(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)) {
        registerGameScenes(app);
    }
    MemorySaveStore& store() { return static_cast<MemorySaveStore&>(platform.store()); }
    void wait(double s) { run("wait " + std::to_string(s)); }
    // Presses a button by its action, as a player does: not faster than a window that has just opened
    // takes taps. Fails the test when no reachable button has it.
    void press(const std::string& action) {
        waitOutTapGuard("press " + action);
        DriverResult r = driver.run("press " + action);
        EXPECT_EQ(r.exitCode, 0) << r.message;
    }
    // Runs frames until a window that has just opened takes taps, for at most 10 s of game time: a guard
    // that never lifts fails the test (naming what waited) instead of spinning it until ctest's timeout.
    void waitOutTapGuard(const std::string& before) {
        constexpr int kMaxFrames = 600;
        for (int i = 0; i < kMaxFrames && app.tapsGuarded(); ++i) app.frame();
        if (app.tapsGuarded()) ADD_FAILURE() << "taps still guarded after 10 s of frames, before " << before;
    }
    bool canPress(const std::string& action) { return driver.run("press " + action).exitCode == 0; }
    // Presses at once, however recently a window opened (fast and double taps).
    void pressNow(const std::string& action) {
        DriverResult r = driver.run("press " + action);
        EXPECT_EQ(r.exitCode, 0) << r.message;
    }
    // A real tap at a point of a node: (fx, fy) from -0.5 to 0.5 across its width and height, y up.
    void tapInside(const Node& n, float fx = 0, float fy = 0) {
        WorldXform w = worldXform(n);
        Vec2 h = w.halfExtent();
        Vec2 px = app.fit().toPixels({w.centre.x + 2 * fx * h.x, w.centre.y + 2 * fy * h.y});
        run("tap " + std::to_string(px.x) + " " + std::to_string(px.y));
    }
    void run(const std::string& line) {
        DriverResult r = driver.run(line);
        ASSERT_EQ(r.exitCode, 0) << r.message;
    }
    Node& node(const std::string& name) { return app.scene()->node(name); }
    std::vector<nlohmann::json> events() { return platform.events.take(); }
    // Events of one type since the last take (the others are dropped).
    std::vector<nlohmann::json> eventsOf(const std::string& type) {
        std::vector<nlohmann::json> out;
        for (auto& e : platform.events.take())
            if (e["type"] == type) out.push_back(e);
        return out;
    }
    // Indices of the sound events since the last take.
    std::vector<int> sounds() {
        std::vector<int> out;
        for (const auto& e : eventsOf("sound")) out.push_back(e["index"].get<int>());
        return out;
    }
};
