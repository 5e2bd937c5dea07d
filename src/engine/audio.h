// Audio output of one scene: an ordered set of channels, each with its own clip and volume.
// A one-shot layers over what the channel plays; play() cuts it. Every play is logged as a sound event
// carrying the channel's volume at play time, so headless runs can check volumes and cut-offs.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/events.h"

struct AudioChannelConfig {
    std::string clip;   // the channel's own clip (may be empty)
    float volume = 1;
};

// A clip the scene plays by index on its shared (last) channel. With a volume, the channel takes it
// as the clip starts and keeps it for the clips after; without one the clip plays at whatever the
// channel last had.
struct AudioClipConfig {
    std::string clip;
    std::optional<float> volume;  // 0 to 1
};

struct AudioConfig {
    std::vector<AudioChannelConfig> channels;
    std::vector<AudioClipConfig> clips;
};

class AudioOut {
public:
    explicit AudioOut(EventLog& log) : log_(log) {}
    virtual ~AudioOut() = default;

    // A new scene: its channels, with their own clips and volumes, replace the old ones.
    void configure(const AudioConfig& config);
    size_t channelCount() const { return volumes_.size(); }
    float volume(size_t ch) const { return ch < volumes_.size() ? volumes_[ch] : 0.0f; }
    void setVolume(size_t ch, float v);
    // `clip` empty: the channel's own clip. `index` is the sound-effect index, for the event.
    void playOneShot(size_t ch, const std::string& clip, int index);
    void play(size_t ch, const std::string& clip, int index);
    void stop(size_t ch);
    virtual bool isPlaying(size_t ch) const = 0;
    // Called every frame with the frame time.
    virtual void update(double /*now*/) {}
    // The window is minimised or in the background: what plays holds, and carries on where it was.
    virtual void setPaused(bool /*paused*/) {}

protected:
    virtual void doConfigure(const AudioConfig& config) = 0;
    virtual void doSetVolume(size_t ch, float v) = 0;
    virtual void doPlay(size_t ch, const std::string& clip, bool oneShot) = 0;
    virtual void doStop(size_t ch) = 0;

private:
    void log(size_t ch, const std::string& clip, int index, bool cut);
    EventLog& log_;
    std::vector<float> volumes_;
    std::vector<std::string> ownClips_;
};

// Headless: plays nothing, keeps time by the clips' lengths so isPlaying() and cut-offs behave.
class RecorderAudio final : public AudioOut {
public:
    // `clipSeconds` gives a clip's length (0 if unknown: it then counts as 0.5 s, and is named once).
    RecorderAudio(EventLog& log, std::function<double(const std::string&)> clipSeconds)
        : AudioOut(log), clipSeconds_(std::move(clipSeconds)) {}
    bool isPlaying(size_t ch) const override;
    void update(double now) override { now_ = now; }

protected:
    void doConfigure(const AudioConfig& config) override;
    void doSetVolume(size_t, float) override {}
    void doPlay(size_t ch, const std::string& clip, bool oneShot) override;
    void doStop(size_t ch) override;

private:
    std::function<double(const std::string&)> clipSeconds_;
    std::map<std::string, double> lengths_;  // each clip is looked up, and a missing one named, once
    std::vector<double> busyUntil_;
    double now_ = 0;
};

// Length in seconds of a PCM WAV file, or 0 when it cannot be read.
double wavSeconds(const std::string& path);
