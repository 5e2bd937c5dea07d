// sound_synth RECIPES.json OUT_DIR [CLIP...]
// Renders every clip of the recipes file (or only the named ones) to OUT_DIR/<name>.wav,
// 16-bit mono at 44100 Hz. The build runs it whenever the recipes or the generator change.
#include "tools/sound_synth.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace {

// A clip whose sound runs this far past its end (relative to its peak) gets a warning: the fade-out
// would swallow part of it, so its duration is probably too short.
constexpr double CUT_WARNING = 0.05;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sound_synth RECIPES.json OUT_DIR [CLIP...]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sound_synth: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> only(argv + 3, argv + argc);
    std::filesystem::path outDir(argv[2]);
    try {
        auto recipes = SoundSynth::parseRecipes(text);
        std::filesystem::create_directories(outDir);
        for (const auto& recipe : recipes) {
            if (!only.empty() && !only.count(recipe.name)) continue;
            auto clip = SoundSynth::render(recipe);
            auto wav = SoundSynth::encodeWav(clip.samples);
            auto path = outDir / (recipe.name + ".wav");
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
            if (!out) {
                std::fprintf(stderr, "sound_synth: cannot write %s\n", path.c_str());
                return 1;
            }
            if (clip.cutLevel > CUT_WARNING)
                std::fprintf(stderr, "sound_synth: warning: %s is cut off at %.2f s (%.0f%% of its peak goes on)\n",
                             recipe.name.c_str(), recipe.duration, clip.cutLevel * 100.0);
            only.erase(recipe.name);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_synth: %s\n", e.what());
        return 1;
    }
    for (const auto& missing : only) std::fprintf(stderr, "sound_synth: no clip named %s\n", missing.c_str());
    return only.empty() ? 0 : 1;
}
