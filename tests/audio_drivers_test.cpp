/*
 * Checks which audio drivers are picked for a simulated machine, and how that pick is joined to
 * SDL's own driver list. Machine hands made-up variables and socket paths to audioDriversToTry in
 * place of the host's own, while the sound device folder is a path on the real disk. The last test
 * feeds hand-written picks to audioDriverOrder, so it does not depend on the detection.
 */
#include "engine/audio_drivers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "temp_dir.h"

namespace {

struct Machine {
    std::map<std::string, std::string> env;
    std::set<std::string> files;
    // A folder that does not exist, so "alsa" stays out of the results unless a test points this
    // at a real one.
    std::filesystem::path soundDevices = "/nonexistent/snd";

    std::vector<std::string> drivers() const {
        return audioDriversToTry({[this](const char* n) -> const char* {
                                      auto it = env.find(n);
                                      // An unset variable gives null, as getenv does; a set one
                                      // points into the map's own string.
                                      return it == env.end() ? nullptr : it->second.c_str();
                                  },
                                  [this](const std::filesystem::path& p) { return files.count(p.string()) != 0; },
                                  soundDevices});
    }
};

using Drivers = std::vector<std::string>;

}  // namespace

TEST(AudioDrivers, OnlyServersWhoseSocketIsThereAreTried) {
    const std::map<std::string, std::string> desktop{{"XDG_RUNTIME_DIR", "/run/user/1000"}};
    struct Case {
        const char* what;
        Machine machine;
        Drivers drivers;
    } cases[] = {
        {"a bare machine: nothing to try", {}, {}},
        {"a session without any server", {desktop, {}}, {}},
        {"PipeWire with its PulseAudio stand-in",
         {desktop, {"/run/user/1000/pipewire-0", "/run/user/1000/pulse/native"}},
         {"pulseaudio", "pipewire"}},
        {"PipeWire alone", {desktop, {"/run/user/1000/pipewire-0"}}, {"pipewire"}},
        {"PulseAudio alone", {desktop, {"/run/user/1000/pulse/native"}}, {"pulseaudio"}},
        {"a system-wide PulseAudio", {{}, {"/run/pulse/native"}}, {"pulseaudio"}},
        {"a server named by the user", {{{"PULSE_SERVER", "tcp:studio:4713"}}, {}}, {"pulseaudio"}},
        {"PipeWire's remote by name", {{{"XDG_RUNTIME_DIR", "/r"}, {"PIPEWIRE_REMOTE", "pw-1"}}, {"/r/pw-1"}}, {"pipewire"}},
        {"PipeWire's remote by path", {{{"PIPEWIRE_REMOTE", "/tmp/pw"}}, {"/tmp/pw"}}, {"pipewire"}},
        {"PipeWire's own runtime folder first",
         {{{"PIPEWIRE_RUNTIME_DIR", "/p"}, {"XDG_RUNTIME_DIR", "/r"}}, {"/r/pipewire-0"}},
         {}},
        {"a socket without the runtime folder to find it by", {{}, {"/run/user/1000/pipewire-0"}}, {}},
    };
    // The comparison covers order too: with both sockets present, "pulseaudio" must come before
    // "pipewire".
    for (const Case& c : cases) EXPECT_EQ(c.machine.drivers(), c.drivers) << c.what;
}

TEST(AudioDrivers, AlsaOnlyWithAPlaybackDevice) {
    TempDir snd;
    Machine m;
    m.soundDevices = snd.path;
    EXPECT_EQ(m.drivers(), Drivers{}) << "an empty device folder";
    // ALSA ends a capture device's name in c and a playback device's in p, so pcmC0D0c must not
    // count while pcmC0D0p below must.
    for (const char* other : {"controlC0", "timer", "seq", "pcmC0D0c"}) std::ofstream(snd.path / other);
    EXPECT_EQ(m.drivers(), Drivers{}) << "a card that only records";
    std::ofstream(snd.path / "pcmC0D0p");
    EXPECT_EQ(m.drivers(), Drivers{"alsa"});
    m.files.insert("/run/pulse/native");
    EXPECT_EQ(m.drivers(), (Drivers{"pulseaudio", "alsa"})) << "a server before the bare card";
}

// What our check found goes first; SDL still probes the rest, so a server named where we do not look
// (client.conf, an X11 property) is found; the drivers that play to no device are never asked for.
TEST(AudioDrivers, SdlProbesEveryRealDriverAfterTheOnesFound) {
    const Drivers sdl{"pipewire", "pulseaudio", "alsa", "jack", "disk", "dummy"};
    EXPECT_EQ(audioDriverOrder({}, sdl), (Drivers{"pipewire", "pulseaudio", "alsa", "jack"}));
    // The two found drivers move to the front and are not repeated when the rest of SDL's list
    // follows.
    EXPECT_EQ(audioDriverOrder({"pulseaudio", "alsa"}, sdl), (Drivers{"pulseaudio", "alsa", "pipewire", "jack"}));
    // A driver already found is kept even when SDL's list lacks it.
    EXPECT_EQ(audioDriverOrder({"alsa"}, {"dummy"}), Drivers{"alsa"});
    EXPECT_EQ(audioDriverOrder({}, {"disk", "dummy"}), Drivers{}) << "nothing to try: silence, told once";
}
