// The browser's synthesiser (hoshifuru-synth, run by the page's sound worker): the recipes, compiled
// in (cmake/web.cmake), are read once; then each call makes one clip as the same 16-bit WAV file the
// desktop build makes of it at build time.
#include "tools/sound_synth.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <vector>

extern const char kSoundRecipes[];

namespace {

std::vector<SoundSynth::Recipe> recipes;
std::vector<std::uint8_t> wav;

}  // namespace

extern "C" {

// How many clips the recipes hold (0 when they cannot be read, which it prints).
EMSCRIPTEN_KEEPALIVE int synth_clips() {
    try {
        recipes = SoundSynth::parseRecipes(kSoundRecipes);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sound_synth: recipes.json: %s\n", e.what());
        recipes.clear();
    }
    return static_cast<int>(recipes.size());
}

EMSCRIPTEN_KEEPALIVE const char* synth_name(int i) { return recipes.at(static_cast<size_t>(i)).name.c_str(); }

// Makes clip i; its WAV file is synth_size() bytes from the address returned, until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* synth_render(int i) {
    wav = SoundSynth::encodeWav(SoundSynth::render(recipes.at(static_cast<size_t>(i))).samples);
    return wav.data();
}

EMSCRIPTEN_KEEPALIVE int synth_size() { return static_cast<int>(wav.size()); }

}  // extern "C"

int main() { return 0; }
