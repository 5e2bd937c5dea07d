// The game in-process, headless, drawn by the software renderer as the headless face draws it:
// what the benchmarks drive to the busiest moments of play.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sdl/sdl_renderer.h"
#include "scenes/scene_registry.h"
#include "../tests/temp_dir.h"

struct Session {
    TempDir dataDir{"hoshifuru_bench"};
    Platform platform;
    RecorderAudio audio{platform.events, nullptr};
    App app;
    SdlRenderer renderer;
    bool drawEveryFrame = false;

    Session(int w, int h)
        : platform(std::make_unique<MemorySaveStore>(), dataDir.path, true),
          app(HOSHI_ASSETS_DIR, platform, audio, ScreenFit::forSafeArea(w, h)),
          renderer(std::filesystem::path(HOSHI_ASSETS_DIR) / "images", w, h) {
        registerGameScenes(app);
        app.setRenderer(&renderer);
        renderer.setBudgets(CacheBudgets::fromSettings(app.settings(), w, h));
    }
    // One frame of 1/60 s; drawn when something changed (as the window does), or always.
    void frame() {
        app.frame();
        platform.events.take();
        if (drawEveryFrame || app.needsRender()) app.render();
    }
    void wait(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) frame();
    }
    bool shown(const std::string& name) {
        Node* n = app.scene() ? app.scene()->find(name) : nullptr;
        return n && n->visible();
    }
    bool press(const std::string& action) {
        while (app.tapsGuarded()) frame();
        return app.press(action);
    }
    // The exploration scene with its first day begun.
    void town() {
        app.loadScene("GameScene");
        wait(4.1);
    }
    // Plays the ending on, tapping through its lines as a player does, for `seconds` or until the
    // result panel's buttons show; returns the seconds played.
    double playEnding(double seconds) {
        double start = app.now();
        while (app.now() - start < seconds && !shown("lBtnObj")) {
            if (shown("serifNextBtnObj") && !app.tapsGuarded()) app.press("NEXT");
            frame();
        }
        return app.now() - start;
    }
};
