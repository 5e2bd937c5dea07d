#include "engine/sdl/mixer_audio.h"

#include <SDL.h>

#include <iostream>
#include <string>
#include <utility>

#include "engine/audio_drivers.h"
#include "engine/sdl/shared_library.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

// The SDL_mixer functions played through. The desktop loads SDL_mixer when a window opens its sound:
// a headless run never plays, and linking it would load it and its decoders' libraries (fluidsynth,
// JACK, PulseAudio ...) into every launch, several milliseconds before main. The browser links it in.
struct MixerFunctions {
    decltype(&Mix_OpenAudio) openAudio;
    decltype(&Mix_CloseAudio) closeAudio;
    decltype(&Mix_AllocateChannels) allocateChannels;
    decltype(&Mix_LoadWAV) loadWAV;
    decltype(&Mix_FreeChunk) freeChunk;
    decltype(&Mix_Volume) volume;
    decltype(&Mix_PlayChannel) playChannel;
    decltype(&Mix_HaltChannel) haltChannel;
    decltype(&Mix_Playing) playing;
    decltype(&Mix_Pause) pause;
    decltype(&Mix_Resume) resume;
};

namespace {

#ifdef __EMSCRIPTEN__
const MixerFunctions* loadMixer() {
    static const MixerFunctions linked{&Mix_OpenAudio, &Mix_CloseAudio,  &Mix_AllocateChannels, &Mix_LoadWAV,
                                       &Mix_FreeChunk, &Mix_Volume,      &Mix_PlayChannel,      &Mix_HaltChannel,
                                       &Mix_Playing,   &Mix_Pause,       &Mix_Resume};
    return &linked;
}
#else
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// Null (and said why) when the library or one of its functions is missing.
const MixerFunctions* loadMixer() {
    static MixerFunctions loaded{};
    static const bool ok = [] {
        SharedLibrary lib(kMixerLibrary);
        lib.find(loaded.openAudio, "Mix_OpenAudio");
        lib.find(loaded.closeAudio, "Mix_CloseAudio");
        lib.find(loaded.allocateChannels, "Mix_AllocateChannels");
        lib.find(loaded.loadWAV, "Mix_LoadWAV");
        lib.find(loaded.freeChunk, "Mix_FreeChunk");
        lib.find(loaded.volume, "Mix_Volume");
        lib.find(loaded.playChannel, "Mix_PlayChannel");
        lib.find(loaded.haltChannel, "Mix_HaltChannel");
        lib.find(loaded.playing, "Mix_Playing");
        lib.find(loaded.pause, "Mix_Pause");
        lib.find(loaded.resume, "Mix_Resume");
        return lib.ok();
    }();
    return ok ? &loaded : nullptr;
}
#endif

// What is sure to be there first, then SDL's own probing (engine/audio_drivers.h); one the player
// names in SDL_AUDIODRIVER is taken as asked. The list goes in SDL's own driver hint: a driver set up
// by hand would be dropped and probed again by SDL_InitSubSystem.
bool openAudioDriver() {
    if (const char* asked = SDL_getenv("SDL_AUDIODRIVER"); !asked || !*asked) {
        AudioHost host{[](const char* name) -> const char* { return SDL_getenv(name); },
                       [](const std::filesystem::path& p) {
                           std::error_code ec;
                           return std::filesystem::exists(p, ec);
                       }};
        std::vector<std::string> compiled;
        for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) compiled.emplace_back(SDL_GetAudioDriver(i));
        std::string drivers;
        for (const std::string& d : audioDriverOrder(audioDriversToTry(host), compiled))
            drivers += (drivers.empty() ? "" : ",") + d;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL_mixer 2.6 keeps its device's id to itself; it is the one audio device this process opens.
SDL_AudioDeviceID openedDevice() {
    for (SDL_AudioDeviceID id = 1; id <= 16; ++id)
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    return 0;
}

// How long the mixer plays silence before the device is held: the last clip's tail has left the
// device's buffers by then, so stopping them cannot cut it off.
constexpr double kQuietBeforeHold = 0.25;

#ifndef __EMSCRIPTEN__
// Standard error goes nowhere while the sound drivers are tried: the libraries under SDL (ALSA's
// without a card, JACK's without a server) print their own complaints there, which say nothing to a
// player; the game says once if no device opened. Messages of other threads meanwhile are lost too.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(STDERR_FILENO)) {
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};
#else
struct QuietStderr {};
#endif

}  // namespace

MixerAudio::MixerAudio(EventLog& log, std::filesystem::path soundsDir) : AudioOut(log), soundsDir_(std::move(soundsDir)) {
    mix_ = loadMixer();
    {
        [[maybe_unused]] QuietStderr quiet;
        open_ = mix_ && openAudioDriver() && mix_->openAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    }
    if (open_) {
        device_ = openedDevice();
    } else {
        std::cerr << "hoshifuru: no sound device; playing on silently\n";
    }
}

MixerAudio::~MixerAudio() {
    if (open_) {
        release();  // closing waits for the device's thread, which waits for the lock
        mix_->haltChannel(-1);
        for (auto& [k, c] : chunks_) mix_->freeChunk(c);
        mix_->closeAudio();
    }
}

Mix_Chunk* MixerAudio::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    // Clips are WAV as synthesised; the web build carries the title's compressed as OGG.
    std::filesystem::path file = soundsDir_ / (clip + ".ogg");
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) file = soundsDir_ / (clip + ".wav");
    // The browser's clips after the title's are made in a worker while the title shows: one
    // not there yet is looked for again when it is next wanted.
    if (loadLater_ && !std::filesystem::exists(file, ec)) return nullptr;
    Mix_Chunk* c = mix_->loadWAV(file.c_str());
    if (!c) std::cerr << "hoshifuru: cannot load sound " << file << "\n";
    chunks_[clip] = c;
    return c;
}

void MixerAudio::doConfigure(const AudioConfig& config) {
    if (!open_) return;
    mix_->haltChannel(-1);
    channels_ = config.channels.size();
    mix_->allocateChannels(static_cast<int>(channels_) * GROUP);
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

void MixerAudio::loadNamedClips(size_t most) {
    std::vector<std::string> waiting;
    for (const std::string& clip : std::exchange(named_, {})) {
        if (chunks_.count(clip)) continue;  // loaded (or failed) already
        if (most > 0) chunk(clip);
        // Only a clip loaded counts: one whose file has not come holds up none behind it.
        if (chunks_.count(clip)) --most;
        else waiting.push_back(clip);
    }
    named_ = std::move(waiting);
}

void MixerAudio::doSetVolume(size_t ch, float v) {
    if (!open_) return;
    for (int k = 0; k < GROUP; ++k) mix_->volume(static_cast<int>(ch) * GROUP + k, static_cast<int>(v * MIX_MAX_VOLUME));
}

bool MixerAudio::isPlaying(size_t ch) const {
    if (!open_ || ch >= channels_) return false;
    for (int k = 0; k < GROUP; ++k)
        if (mix_->playing(static_cast<int>(ch) * GROUP + k)) return true;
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
            if (!mix_->playing(base + k)) {
                target = base + k;
                break;
            }
    } else {
        doStop(ch);
    }
    // Started while the device is still held, so its first buffer after the release has the clip.
    mix_->playChannel(target, c, 0);
    silentSince_ = -1;
    if (!paused_) release();
}

void MixerAudio::doStop(size_t ch) {
    if (!open_ || ch >= channels_) return;
    for (int k = 0; k < MixerAudio::GROUP; ++k) mix_->haltChannel(static_cast<int>(ch) * GROUP + k);
}

void MixerAudio::update(double now) {
    if (!open_ || paused_) return;
    if (mix_->playing(-1) > 0) {
        silentSince_ = -1;
        return;
    }
    if (silentSince_ < 0 || now < silentSince_) silentSince_ = now;
    if (now - silentSince_ >= kQuietBeforeHold) hold();
}

void MixerAudio::setPaused(bool paused) {
    if (!open_) return;
    paused_ = paused;
    if (paused) {
        mix_->pause(-1);
        hold();
    } else {
        mix_->resume(-1);
        silentSince_ = -1;  // what was paused plays on; silence is timed afresh
        if (mix_->playing(-1) > 0) release();
    }
}

// SDL's device thread takes this lock around each buffer it mixes; while we keep it the thread sleeps
// on it instead of waking some 40 times a second to mix silence. Paused as well, so a driver that
// calls the mixer without the lock (the browser's) is handed silence without mixing.
void MixerAudio::hold() {
    if (held_ || !device_) return;
    SDL_LockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 1);
    held_ = true;
}

void MixerAudio::release() {
    if (!held_) return;
    SDL_PauseAudioDevice(device_, 0);
    SDL_UnlockAudioDevice(device_);
    held_ = false;
}
