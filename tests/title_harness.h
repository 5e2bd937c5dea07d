// Runs the real title scene in-process on the virtual clock, as the headless driver does, with a data
// folder of its own (the share picture is copied there) and an in-memory save store.
#pragma once
#include <gtest/gtest.h>

#include "scene_harness.h"
#include "scenes/title/title_mgr.h"

struct TitleHarness : SceneHarness {
    using SceneHarness::SceneHarness;
    // Loads TitleScene (set save keys before this) and, unless told otherwise, waits out the fade-in.
    TitleMgr& start(bool waitForFade = true) {
        app.loadScene("TitleScene");
        if (waitForFade) wait(1.1);
        return title();
    }
    TitleMgr& title() { return dynamic_cast<TitleMgr&>(*app.controller()); }
    static std::string row(int i, const char* part) { return "rowMgrArray[" + std::to_string(i) + "]." + part; }
};
