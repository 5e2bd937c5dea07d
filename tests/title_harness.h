// Runs the real title scene in-process on the virtual clock, as the headless driver does, with a data
// folder of its own (the share picture is copied there) and an in-memory save store.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "scenes/scene_registry.h"
#include "scenes/title/title_mgr.h"

inline std::filesystem::path makeTitleDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hoshi_title_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    return tmpl;
}

struct TitleHarness {
    std::filesystem::path dataDir = makeTitleDataDir();
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir, true};
    RecorderAudio audio{platform.events, nullptr};
    App app{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)};
    std::ostringstream out;
    Driver driver{app, out};

    TitleHarness() { registerGameScenes(app); }
    ~TitleHarness() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    MemorySaveStore& store() { return static_cast<MemorySaveStore&>(platform.store()); }
    // Loads TitleScene (set save keys before this) and, unless told otherwise, waits out the fade-in.
    TitleMgr& start(bool waitForFade = true) {
        app.loadScene("TitleScene");
        if (waitForFade) wait(1.1);
        return title();
    }
    TitleMgr& title() { return dynamic_cast<TitleMgr&>(*app.controller()); }
    void wait(double s) { run("wait " + std::to_string(s)); }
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
    // Events of one type since the last take (the others are dropped).
    std::vector<nlohmann::json> eventsOf(const std::string& type) {
        std::vector<nlohmann::json> out;
        for (auto& e : platform.events.take())
            if (e["type"] == type) out.push_back(e);
        return out;
    }
    std::vector<int> sounds() {
        std::vector<int> out;
        for (const auto& e : eventsOf("sound")) out.push_back(e["index"].get<int>());
        return out;
    }
    static std::string row(int i, const char* part) { return "rowMgrArray[" + std::to_string(i) + "]." + part; }
};
