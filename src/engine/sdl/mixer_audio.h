// Audio through SDL_mixer.
//
// Implemented: each scene channel is a small group of mixer channels, so one-shots layer; a plain
// play() uses the group's first channel and cuts what it plays (the shared channel's behaviour);
// volumes per channel; clips loaded once from <sounds>/<clip>.ogg or .wav.
// Silence costs nothing: once nothing has played for a moment (or the window is away) the device is
// held, its thread asleep, and a clip that starts lets it go in the same breath.
// Missing: streaming music (clips are short and loaded whole); no audio device means silence.
#pragma once
#include <SDL_mixer.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio.h"

class MixerAudio final : public AudioOut {
public:
    static constexpr int GROUP = 4;  // one-shots that may overlap on one channel

    MixerAudio(EventLog& log, std::filesystem::path soundsDir);
    ~MixerAudio() override;
    bool ok() const { return open_; }
    // A configure loads the clips it names at once; with loadLater, loadNamedClips() does (the
    // browser, after the frame on screen: it plays nothing before the first tap anyway), at most
    // `most` of them a call, and a clip whose file has not come yet waits for a later call. A clip
    // played before then is loaded as it plays.
    void setLoadLater(bool later) { loadLater_ = later; }
    void loadNamedClips(size_t most = SIZE_MAX);
    bool isPlaying(size_t ch) const override;
    void update(double now) override;
    void setPaused(bool paused) override;
    bool deviceHeld() const { return held_; }

protected:
    void doConfigure(const AudioConfig& config) override;
    void doSetVolume(size_t ch, float v) override;
    void doPlay(size_t ch, const std::string& clip, bool oneShot) override;
    void doStop(size_t ch) override;

private:
    Mix_Chunk* chunk(const std::string& clip);
    void name(const std::string& clip);
    void hold();
    void release();
    std::filesystem::path soundsDir_;
    const struct MixerFunctions* mix_ = nullptr;  // SDL_mixer's functions, when it could be loaded
    bool open_ = false;
    bool loadLater_ = false;
    std::vector<std::string> named_;  // to load, with loadLater
    size_t channels_ = 0;
    unsigned device_ = 0;       // the SDL audio device SDL_mixer opened
    bool held_ = false;         // the device's lock is ours: its thread waits instead of mixing silence
    bool paused_ = false;       // the window is away
    double silentSince_ = -1;   // when the mixer was last seen with nothing to play
    std::map<std::string, Mix_Chunk*> chunks_;
};
