#include "engine/sdl/mixer_audio.h"

#include <SDL.h>

#include <iostream>
#include <utility>

#include "engine/audio_drivers.h"

namespace {

// Only the drivers that can work here are tried, in order (engine/audio_drivers.h); one the player
// names in SDL_AUDIODRIVER is taken as asked. The list goes in SDL's own driver hint: a driver set up
// by hand would be dropped and probed again by SDL_InitSubSystem.
bool openAudioDriver() {
    if (const char* asked = SDL_getenv("SDL_AUDIODRIVER"); !asked || !*asked) {
        AudioHost host{[](const char* name) -> const char* { return SDL_getenv(name); },
                       [](const std::filesystem::path& p) {
                           std::error_code ec;
                           return std::filesystem::exists(p, ec);
                       }};
        std::string drivers;
        for (const std::string& d : audioDriversToTry(host)) drivers += (drivers.empty() ? "" : ",") + d;
        if (drivers.empty()) return false;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

MixerAudio::MixerAudio(EventLog& log, std::filesystem::path soundsDir) : AudioOut(log), soundsDir_(std::move(soundsDir)) {
    if (openAudioDriver() && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
        open_ = true;
    } else {
        std::cerr << "hoshifuru: no sound device; playing on silently\n";
    }
}

MixerAudio::~MixerAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [k, c] : chunks_) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    // Clips are WAV as synthesised; the web build carries them compressed as OGG.
    std::filesystem::path file = soundsDir_ / (clip + ".ogg");
    if (!std::filesystem::exists(file)) file = soundsDir_ / (clip + ".wav");
    Mix_Chunk* c = Mix_LoadWAV(file.c_str());
    if (!c) std::cerr << "hoshifuru: cannot load sound " << file << "\n";
    chunks_[clip] = c;
    return c;
}

void MixerAudio::doConfigure(const AudioConfig& config) {
    if (!open_) return;
    Mix_HaltChannel(-1);
    channels_ = config.channels.size();
    Mix_AllocateChannels(static_cast<int>(channels_) * GROUP);
    for (size_t ch = 0; ch < channels_; ++ch) {
        doSetVolume(ch, config.channels[ch].volume);
        if (!config.channels[ch].clip.empty()) name(config.channels[ch].clip);
    }
    for (const auto& c : config.clips) name(c.clip);
}

void MixerAudio::name(const std::string& clip) {
    if (loadLater_) named_.push_back(clip);
    else chunk(clip);
}

void MixerAudio::loadNamedClips() {
    for (const std::string& clip : std::exchange(named_, {})) chunk(clip);
}

void MixerAudio::doSetVolume(size_t ch, float v) {
    if (!open_) return;
    for (int k = 0; k < GROUP; ++k) Mix_Volume(static_cast<int>(ch) * GROUP + k, static_cast<int>(v * MIX_MAX_VOLUME));
}

bool MixerAudio::isPlaying(size_t ch) const {
    if (!open_ || ch >= channels_) return false;
    for (int k = 0; k < GROUP; ++k)
        if (Mix_Playing(static_cast<int>(ch) * GROUP + k)) return true;
    return false;
}

void MixerAudio::doPlay(size_t ch, const std::string& clip, bool oneShot) {
    if (!open_ || ch >= channels_ || clip.empty()) return;
    Mix_Chunk* c = chunk(clip);
    if (!c) return;
    int base = static_cast<int>(ch) * GROUP;
    int target = base;
    if (oneShot) {
        for (int k = 0; k < GROUP; ++k)
            if (!Mix_Playing(base + k)) {
                target = base + k;
                break;
            }
    } else {
        doStop(ch);
    }
    Mix_PlayChannel(target, c, 0);
}

void MixerAudio::doStop(size_t ch) {
    if (!open_ || ch >= channels_) return;
    for (int k = 0; k < MixerAudio::GROUP; ++k) Mix_HaltChannel(static_cast<int>(ch) * GROUP + k);
}

void MixerAudio::setPaused(bool paused) {
    if (!open_) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}
