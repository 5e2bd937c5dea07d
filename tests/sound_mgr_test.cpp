/*
 * Checks which effects sound, on which channel and how loud, using the audio settings of the real
 * scene files. A Rig joins a recording audio backend, an in-memory store and a hand-moved clock;
 * its make() configures the recorder for one scene and wakes a SoundMgr on it. Each play leaves an
 * event in the log, and reading the log empties it, so a test sees just what was played since its
 * last look. The final test uses the recorder without a manager.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/audio.h"
#include "engine/save_store.h"
#include "engine/scene.h"
#include "services/sound_mgr.h"

namespace {

// The audio of a real scene file ("game", "ending", "title"): its channels, clips and volumes.
AudioConfig sceneAudio(const std::string& file) {
    const std::filesystem::path assets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";
    SceneLoadOptions options;
    options.imagesDir = assets / "images";
    // Accepts every action name, so a scene loads here without the game code that handles its
    // buttons.
    options.acceptsAction = [](const std::string&) { return true; };
    return loadScene(file, assets / "scenes" / (file + ".json"), options)->audio;
}

// The log is declared before the audio because members are built in that order and the audio is
// given the log.
struct Rig {
    EventLog log;
    // Every clip counts as one second long, so the tests can tell by the clock whether a sound is
    // still playing.
    RecorderAudio audio{log, [](const std::string&) { return 1.0; }};
    MemorySaveStore store;
    double now = 0;

    SoundMgr make(const std::string& sceneFile) {
        const AudioConfig cfg = sceneAudio(sceneFile);
        // The recorder gets the scene's channels before the manager plays on them, and wakeUp()
        // comes last, when the manager reads the sound setting from the store. Calling make()
        // again sets the same recorder up for another scene and keeps the store.
        audio.configure(cfg);
        SoundMgr s(audio, store, cfg);
        s.wakeUp();
        return s;
    }
    void advance(double s) {
        // The recorder takes the time since the start, not the step, so the steps are added up
        // here.
        now += s;
        audio.update(now);
    }
    std::vector<nlohmann::json> sounds() { return log.take(); }
};

}  // namespace

// Seven effects of the shared channel set a volume of their own; every other one plays at whatever the
// channel last had. Each shared index is played after the channel was put at a mark volume.
TEST(SoundMgr, TheSceneFilesFixTheSharedVolumes) {
    const std::map<std::pair<std::string, int>, float> fixed{
        {{"game", SoundMgr::GAME_SHIP}, 0.3f},     {{"game", SoundMgr::GAME_LIER_HEART}, 0.8f},
        {{"game", SoundMgr::GAME_HUMAN_TAP}, 0.9f}, {{"ending", SoundMgr::END_FLOWER}, 0.3f},
        {{"ending", SoundMgr::END_PHONE_CAMERA}, 0.4f}, {{"ending", SoundMgr::END_MIRROR_PEN}, 0.3f},
        {{"ending", SoundMgr::END_BGM_THEME}, 0.6f},
    };
    const struct {
        const char* file;
        int shared;  // how many effects the shared channel has, from index 10
    } scenes[] = {{"game", 11}, {"ending", 11}, {"title", 0}};
    // Differs from every volume in the table above, so an effect that sets its own cannot be
    // mistaken for one that leaves the channel alone.
    constexpr float kMark = 0.55f;
    for (const auto& sc : scenes) {
        Rig r;
        SoundMgr s = r.make(sc.file);
        ASSERT_EQ(s.acList.size(), static_cast<size_t>(sc.shared)) << sc.file;
        for (int index = 10; index < 10 + sc.shared; ++index) {
            // The shared channel is the last source. It is marked anew before each effect, because
            // a volume set by the one before would otherwise remain.
            r.audio.setVolume(s.audioSources.back(), kMark);
            s.playSE(index);
            auto ev = r.sounds();
            ASSERT_EQ(ev.size(), 1u) << sc.file << " " << index;
            auto it = fixed.find({sc.file, index});
            EXPECT_FLOAT_EQ(ev[0]["volume"].get<float>(), it != fixed.end() ? it->second : kMark)
                << sc.file << " " << index;
        }
    }
}

TEST(SoundMgr, SharedVolumesStickAndNewClipsCutTheOld) {
    Rig r;
    SoundMgr s = r.make("game");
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
    EXPECT_EQ(ev[1]["clip"], "game_message");

    // The clock is now at 2.1 s, and the page sound that started at 0.1 s ended at 1.1 s.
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
    SoundMgr e = r.make("ending");
    e.playSE(SoundMgr::END_FLOWER);
    e.playSE(SoundMgr::END_LETTER);
    auto ev = r.sounds();
    // The letter sets no volume of its own and plays at the 0.3 the flower left on the channel.
    EXPECT_FLOAT_EQ(ev[1]["volume"].get<float>(), 0.3f);

    SoundMgr title = r.make("title");
    title.playSE(SoundMgr::GAME_HUMAN_TAP);  // no clip 17 in this scene: silently nothing
    EXPECT_TRUE(r.sounds().empty());

    SoundMgr g = r.make("game");
    g.setSoundKbn();
    // The fallback passed here is the opposite of the expected value, so a setting that was never
    // stored would fail; the check for 1 further down passes 0 for the same reason.
    EXPECT_EQ(r.store.getInt("SOUND", 1), 0);
    g.playSE(SoundMgr::GAME_CLICK);
    g.playSE(SoundMgr::GAME_SHIP);
    EXPECT_TRUE(r.sounds().empty()) << "sound off plays nothing";
    // A volume given by the caller gets past the sound setting and replaces the effect's own 0.3.
    g.playSE(SoundMgr::GAME_SHIP, 0.6f);
    ev = r.sounds();
    ASSERT_EQ(ev.size(), 1u) << "the developer test plays even with sound off";
    EXPECT_FLOAT_EQ(ev[0]["volume"].get<float>(), 0.6f);
    g.setSoundKbn();
    EXPECT_EQ(r.store.getInt("SOUND", 0), 1);

    SoundMgr later = r.make("game");
    // Changed after make() has woken the manager, so it still holds the 1 it read.
    r.store.setInt("SOUND", 0);
    EXPECT_EQ(later.getSoundKbn(), 1) << "each manager reads the setting once, at wake-up";
}

// A clip whose file cannot be read is named once, however often it plays, and counts as half a second.
TEST(RecorderAudio, AMissingClipIsNamedOnce) {
    EventLog log;
    int lookups = 0;
    // Stands in for reading a clip's length in seconds; 0 means the file could not be read.
    RecorderAudio audio{log, [&](const std::string& clip) {
                            ++lookups;
                            return clip == "gone" ? 0.0 : 2.0;
                        }};
    audio.configure(AudioConfig{{{"", 1.0f}}, {}});
    // Capturing starts before the first play, when the missing clip is reported.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        audio.play(0, "gone", 1);
        audio.play(0, "here", 2);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lookups, 2) << "each clip is looked up once";
    size_t first = err.find("\"gone\"");
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("\"gone\"", first + 1), std::string::npos) << err;
    EXPECT_EQ(err.find("here"), std::string::npos) << err;
    // The clock has not moved yet, so this play starts at 0: still on at 0.4, over at 0.6. A clip
    // taken at its length of 0 would already have stopped at the first check.
    audio.play(0, "gone", 1);
    audio.update(0.4);
    EXPECT_TRUE(audio.isPlaying(0));
    audio.update(0.6);
    EXPECT_FALSE(audio.isPlaying(0));
}
