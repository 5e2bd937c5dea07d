// Runs the real title scene in-process on the virtual clock, as the headless driver does, with a data
// folder of its own (the share picture is copied there) and an in-memory save store.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "scene_harness.h"
#include "scenes/title/title_mgr.h"

inline std::filesystem::path makeTitleDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hoshi_title_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    return tmpl;
}

// The title copies the share picture into its data folder: each harness gets a folder of its own.
struct TitleDataDir {
    std::filesystem::path dataDir = makeTitleDataDir();
    ~TitleDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

struct TitleHarness : TitleDataDir, SceneHarness {
    TitleHarness() : SceneHarness(dataDir) {}
    // Loads TitleScene (set save keys before this) and, unless told otherwise, waits out the fade-in.
    TitleMgr& start(bool waitForFade = true) {
        app.loadScene("TitleScene");
        if (waitForFade) wait(1.1);
        return title();
    }
    TitleMgr& title() { return dynamic_cast<TitleMgr&>(*app.controller()); }
    static std::string row(int i, const char* part) { return "rowMgrArray[" + std::to_string(i) + "]." + part; }
};
