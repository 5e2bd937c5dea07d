// libFuzzer: the scene-file loader. Any input is a scene or a SceneError, never an abort.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("hoshifuru_fuzz_scene_" + std::to_string(getpid()) + ".json");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        auto scene = loadScene("Fuzz", file, {});
        scene->numberOr("testVol", 1.0);
    } catch (const SceneError&) {
    }
    return 0;
}
