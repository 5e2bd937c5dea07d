// libFuzzer: driver script lines against a headless App on the showcase scene. Waits are counted but
// not run, and lines that would write files or run frames for long are left out.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/scene.h"
#include "../tests/temp_dir.h"

namespace {

struct Headless {
    explicit Headless(const std::filesystem::path& dataDir) : platform(std::make_unique<MemorySaveStore>(), dataDir, true) {
        app.loadScene(std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json");
        driver.advanceFrames = [](int64_t) {};
    }
    Platform platform;
    RecorderAudio audio{platform.events, nullptr};
    App app{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets", platform, audio, ScreenFit::forSafeArea(720, 1280)};
    std::ostringstream out;
    Driver driver{app, out};
};

bool leftOut(const std::string& line) {
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    for (const char* cmd : {"shot", "frames", "load", "key"})
        if (line.compare(first, std::string(cmd).size(), cmd) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempDir dataDir{"hoshifuru_fuzz_driver"};  // removed as the fuzzer exits
    static Headless* h = new Headless(dataDir.path);
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    while (std::getline(in, line)) {
        if (leftOut(line)) continue;
        h->out.str("");
        h->driver.run(line);
    }
    return 0;
}
