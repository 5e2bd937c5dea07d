/*
 * Looks for signs of each sound system through the AudioHost callbacks and its device folder,
 * without opening a connection. The drivers found that way form the first list, and
 * audioDriverOrder extends it with the compiled ones.
 */
#include "engine/audio_drivers.h"

#include <algorithm>

namespace {

// Unset and empty variables both come back empty, so callers need one test.
std::string var(const AudioHost& host, const char* name) {
    const char* v = host.env(name);
    return v ? v : "";
}

bool pipewireSocket(const AudioHost& host) {
    std::filesystem::path remote = var(host, "PIPEWIRE_REMOTE");
    if (remote.empty()) remote = "pipewire-0";
    if (remote.is_absolute()) return host.exists(remote);
    // The first of these variables that is set decides the answer; the second is not tried when
    // the socket is missing there.
    for (const char* dir : {"PIPEWIRE_RUNTIME_DIR", "XDG_RUNTIME_DIR"})
        if (std::string d = var(host, dir); !d.empty()) return host.exists(std::filesystem::path(d) / remote);
    return false;
}

bool pulseSocket(const AudioHost& host) {
    if (!var(host, "PULSE_SERVER").empty()) return true;  // named by the user, perhaps on another machine
    std::vector<std::filesystem::path> sockets{"/run/pulse/native"};  // a system-wide server
    if (std::string d = var(host, "PULSE_RUNTIME_PATH"); !d.empty()) sockets.push_back(std::filesystem::path(d) / "native");
    if (std::string d = var(host, "XDG_RUNTIME_DIR"); !d.empty()) sockets.push_back(std::filesystem::path(d) / "pulse/native");
    for (const auto& s : sockets)
        if (host.exists(s)) return true;
    return false;
}

}  // namespace

std::vector<std::string> audioDriversToTry(const AudioHost& host) {
    std::vector<std::string> out;
    if (pulseSocket(host)) out.push_back("pulseaudio");
    if (pipewireSocket(host)) out.push_back("pipewire");
    if (hasPlaybackDevice(host.soundDevices)) out.push_back("alsa");
    return out;
}

std::vector<std::string> audioDriverOrder(const std::vector<std::string>& found, const std::vector<std::string>& compiled) {
    // With pipewire found and pulseaudio, alsa, pipewire, dummy compiled, the result is pipewire,
    // pulseaudio, alsa.
    std::vector<std::string> out = found;
    for (const std::string& d : compiled)
        if (d != "dummy" && d != "disk" && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    return out;
}

bool hasPlaybackDevice(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error code keeps a missing or unreadable folder from throwing; it ends the loop and
    // counts as no device.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        // pcmC0D0p passes; pcmC0D0c, a capture device, fails on its last letter.
        if (n.rfind("pcmC", 0) == 0 && n.size() > 4 && n.back() == 'p') return true;
    }
    return false;
}
