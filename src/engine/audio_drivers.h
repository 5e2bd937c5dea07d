// Which sound drivers a window run tries, in order: only those that can work on this machine. Probing
// one that cannot (a sound server that is not running, ALSA without a sound card) fills the terminal
// with the library's own errors before the game's first line.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct AudioHost {
    std::function<const char*(const char*)> env;                  // an environment variable, or null
    std::function<bool(const std::filesystem::path&)> exists;     // a socket or file is there
    std::filesystem::path soundDevices = "/dev/snd";              // ALSA's device folder
};

// PipeWire where its socket is, PulseAudio (or PipeWire's stand-in for it) where its socket is or a
// server is named, ALSA where a playback device is; in that order. Empty: play silently.
std::vector<std::string> audioDriversToTry(const AudioHost& host);

// Whether `dir` holds an ALSA playback device (pcmC<card>D<device>p).
bool hasPlaybackDevice(const std::filesystem::path& dir);
