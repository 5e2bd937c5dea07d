// Which sound drivers a window run tries, in order. What is sure to be there goes first (a server's
// socket, a sound card); the rest of SDL's drivers follow in SDL's own order, because a server can be
// named where we do not look (PulseAudio's client.conf, an X11 property) and SDL's probing finds it.
// Drivers that cannot work say so on the terminal while they are tried (ALSA without a card, a JACK
// with no server): the window keeps the terminal quiet meanwhile (mixer_audio.cpp).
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

// PulseAudio (or PipeWire's stand-in for it) where its socket is or a server is named, PipeWire where
// its socket is, ALSA where a playback device is; in that order (SDL's own puts PulseAudio first too).
// Through the PulseAudio protocol a held device (mixer_audio.cpp) leaves no thread of ours awake;
// through PipeWire's own, PipeWire's data thread in our process still runs each cycle of the graph,
// some 48 times a second. Empty: play silently.
std::vector<std::string> audioDriversToTry(const AudioHost& host);

// `found` first, then each of SDL's `compiled` drivers not in it, without the ones that play to no
// device ("dummy", "disk"): SDL would take those as asked and the game would seem to have sound.
std::vector<std::string> audioDriverOrder(const std::vector<std::string>& found, const std::vector<std::string>& compiled);

// Whether `dir` holds an ALSA playback device (pcmC<card>D<device>p).
bool hasPlaybackDevice(const std::filesystem::path& dir);
