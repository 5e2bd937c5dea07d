// libFuzzer: the ending's script pages. The fuzzed text replaces the held item's script ("###"
// between pages, speaker digits and "$$$", command pages) and is played to its end by tapping NEXT.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "data/records.h"
#include "data/save_keys.h"
#include "engine/app.h"
#include "engine/node.h"
#include "scenes/ending/ending_mgr.h"
#include "scenes/scene_registry.h"
#include "../tests/temp_dir.h"

namespace {

struct Harness {
    explicit Harness(const std::filesystem::path& dataDir) : platform(std::make_unique<MemorySaveStore>(), dataDir, true) {
        registerGameScenes(app);
    }
    Platform platform;
    RecorderAudio audio{platform.events, nullptr};
    App app{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDir dataDir{"hoshifuru_fuzz_ending"};  // removed as the fuzzer exits
    static Harness* h = new Harness(dataDir.path);
    std::string text(reinterpret_cast<const char*>(data), size);
    h->platform.store().setString(SaveKeys::DATA_HAVING_ITEM, size % 2 ? "ITEM_FISH" : "ITEM_WEAPON");
    h->app.loadScene("EndingScene");
    auto& mgr = dynamic_cast<EndingMgr&>(*h->app.controller());
    mgr.speech.messageArray = Records::split(text, "###");
    // A hundred seconds of game time at most: enough for a short script, and a bound on each input.
    for (int i = 0; i < 6000 && h->app.sceneName() == "EndingScene"; ++i) {
        if (i % 30 == 0) h->app.press("NEXT");
        h->app.frame();
        if (h->app.scene()->find("lBtnObj") && h->app.scene()->node("lBtnObj").visible()) break;
    }
    h->platform.events.take();
    return 0;
}
