#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/save_store.h"
#include "services/sound_mgr.h"

namespace {

struct Rig {
    EventLog log;
    RecorderAudio audio{log, [](const std::string&) { return 1.0; }};
    MemorySaveStore store;
    double now = 0;

    SoundMgr make(const std::string& sceneName, size_t dedicated, size_t clips) {
        AudioConfig cfg;
        for (size_t i = 0; i < dedicated; ++i) cfg.channels.push_back({"own" + std::to_string(i), 1.0f});
        cfg.channels.push_back({"bgm", 0.5f});
        for (size_t i = 0; i < clips; ++i) cfg.clips.push_back("clip" + std::to_string(i));
        audio.configure(cfg);
        SoundMgr s(audio, store, sceneName, cfg.clips);
        s.wakeUp();
        return s;
    }
    void advance(double s) {
        now += s;
        audio.update(now);
    }
    std::vector<nlohmann::json> sounds() { return log.take(); }
};

}  // namespace

TEST(SoundMgr, SharedVolumesStickAndNewClipsCutTheOld) {
    Rig r;
    SoundMgr s = r.make("GAME", 6, 11);
    EXPECT_EQ(s.getSoundKbn(), 1) << "an empty store means sound on";
    s.playSE(SoundMgr::GAME_HUMAN_TAP);
    r.advance(0.1);
    s.playSE(SoundMgr::GAME_MESSAGE);
    auto ev = r.sounds();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0]["index"], 17);
    EXPECT_FLOAT_EQ(ev[0]["volume"].get<float>(), 0.9f);
    EXPECT_EQ(ev[1]["index"], 18);
    EXPECT_FLOAT_EQ(ev[1]["volume"].get<float>(), 0.9f) << "no reset to a base volume";
    EXPECT_EQ(ev[1]["cut"], true) << "the page sound cuts the tap sound";
    EXPECT_EQ(ev[1]["clip"], "clip8");

    r.advance(2);
    s.playSE(SoundMgr::GAME_MESSAGE);
    EXPECT_EQ(r.sounds()[0]["cut"], false) << "nothing left to cut after the clip ended";

    // Dedicated channels layer: two taps, both play, neither cuts.
    s.playSE(SoundMgr::GAME_CLICK);
    s.playSE(SoundMgr::GAME_CLICK);
    ev = r.sounds();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1]["channel"], 0);
    EXPECT_EQ(ev[1]["cut"], false);
}

TEST(SoundMgr, EndingVolumesAndTheSettingToggle) {
    Rig r;
    SoundMgr e = r.make("ENDING", 5, 10);
    e.playSE(SoundMgr::END_FLOWER);
    e.playSE(SoundMgr::END_LETTER);
    auto ev = r.sounds();
    EXPECT_FLOAT_EQ(ev[1]["volume"].get<float>(), 0.3f);

    SoundMgr title = r.make("", 3, 0);
    title.playSE(SoundMgr::GAME_HUMAN_TAP);  // no clip 17 in this scene: silently nothing
    EXPECT_TRUE(r.sounds().empty());

    SoundMgr g = r.make("GAME", 6, 11);
    g.setSoundKbn();
    EXPECT_EQ(r.store.getInt("SOUND", 1), 0);
    g.playSE(SoundMgr::GAME_CLICK);
    g.playSE(SoundMgr::GAME_SHIP);
    EXPECT_TRUE(r.sounds().empty()) << "sound off plays nothing";
    g.playSE(SoundMgr::GAME_SHIP, 0.6f);
    ev = r.sounds();
    ASSERT_EQ(ev.size(), 1u) << "the developer test plays even with sound off";
    EXPECT_FLOAT_EQ(ev[0]["volume"].get<float>(), 0.6f);
    g.setSoundKbn();
    EXPECT_EQ(r.store.getInt("SOUND", 0), 1);

    SoundMgr later = r.make("GAME", 6, 11);
    r.store.setInt("SOUND", 0);
    EXPECT_EQ(later.getSoundKbn(), 1) << "each manager reads the setting once, at wake-up";
}
