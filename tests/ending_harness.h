// Runs the real ending scene in-process on the virtual clock, stamping every platform event with the
// frame time it happened at, so tests can check when each sound plays.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/save_keys.h"
#include "engine/app.h"
#include "engine/node.h"
#include "scenes/ending/ending_mgr.h"
#include "scenes/scene_registry.h"
#include "temp_dir.h"

struct SoundAt {
    double t;
    int index;
    double volume;
};

struct EndingHarness {
    TempDir dataDir{"hoshifuru_ending"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    App app;
    std::vector<nlohmann::json> log;  // every event since the last clearLog(), with "t"

    // The safe area in pixels: 720x1280 (9:16) gives a canvas about 1138 high, 1080x2160 one 1280 high.
    explicit EndingHarness(int w = 720, int h = 1280)
        : app(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(w, h)) {
        registerGameScenes(app);
    }

    SaveStore& store() { return platform.store(); }
    // Loads the ending with this held item ("" leaves the key missing) and clear record ("" likewise).
    EndingMgr& start(const std::string& item, const std::string& clear = "") {
        if (!item.empty()) store().setString(SaveKeys::DATA_HAVING_ITEM, item);
        if (!clear.empty()) store().setString(SaveKeys::DATA_CLEAR_INFO, clear);
        app.loadScene("EndingScene");
        collect();
        return mgr();
    }
    EndingMgr& mgr() { return dynamic_cast<EndingMgr&>(*app.controller()); }
    Node& node(const std::string& name) { return app.scene()->node(name); }
    double now() const { return app.now(); }

    void collect() {
        for (auto& e : platform.events.take()) {
            e["t"] = app.now();
            log.push_back(std::move(e));
        }
    }
    void clearLog() { log.clear(); }
    void frame() {
        app.frame();
        collect();
    }
    void wait(double s) {
        int frames = static_cast<int>(std::llround(s * 60.0));
        for (int i = 0; i < frames; ++i) frame();
    }
    // Runs frames until `done` holds; false if it did not within `limit` seconds.
    bool waitUntil(const std::function<bool()>& done, double limit = 60) {
        for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) frame();
        return done();
    }
    bool press(const std::string& action) {
        bool ok = app.press(action);
        collect();
        return ok;
    }
    bool shown(const std::string& name) { return node(name).visible(); }

    std::vector<SoundAt> sounds() const {
        std::vector<SoundAt> out;
        for (const auto& e : log)
            if (e["type"] == "sound") out.push_back({e["t"].get<double>(), e["index"].get<int>(), e["volume"].get<double>()});
        return out;
    }
    std::vector<SoundAt> soundsOf(int index) const {
        std::vector<SoundAt> out;
        for (const SoundAt& s : sounds())
            if (s.index == index) out.push_back(s);
        return out;
    }
    std::vector<nlohmann::json> eventsOf(const std::string& type) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : log)
            if (e["type"] == type) out.push_back(e);
        return out;
    }

    // Taps the next button each time it shows until page `page` is fully shown.
    bool playTo(int page, double limit = 300) {
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (shown("serifNextBtnObj")) {
                if (mgr().speech.messageIndex >= page) return mgr().speech.messageIndex == page;
                EXPECT_TRUE(press("NEXT"));
            }
            frame();
        }
        return false;
    }

    // Waits for the first page, then taps the next button each time it shows until the talk is over
    // (the next button gone for good and the result panel's buttons shown). Returns the time of each
    // press and the page index it led to.
    struct Press {
        double t;
        int from, to;
    };
    std::vector<Press> playToResult(double limit = 400) {
        std::vector<Press> presses;
        for (int i = 0; i < static_cast<int>(limit * 60) && !shown("lBtnObj"); ++i) {
            if (shown("serifNextBtnObj")) {
                int from = mgr().speech.messageIndex;
                double t = now();
                EXPECT_TRUE(press("NEXT"));
                presses.push_back({t, from, mgr().speech.messageIndex});
            }
            frame();
        }
        EXPECT_TRUE(shown("lBtnObj")) << "the result panel's buttons came up";
        return presses;
    }
};

// One frame of slack for the waits of a routine, which resume on the first frame at or after their time.
inline constexpr double kFrame = 1.0 / 60.0;
