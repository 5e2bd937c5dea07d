/*
 * Finds the pictures folder and shortens paths for display, reading variables through the
 * EnvLookup it is given. userPicturesDir() takes the value from the environment or else from the
 * file, and folder() then brings it to one form so that it can be compared with the home folder.
 */
#include "engine/user_dirs.h"

#include <cstdlib>
#include <fstream>

namespace {

// A value of user-dirs.dirs: "$HOME/Pictures" or "/abs/path", quoted; $HOME is its only variable.
std::optional<std::string> expand(std::string v, const std::optional<std::string>& home) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0) {
        if (!home) return std::nullopt;
        v = *home + v.substr(5);
    }
    return v;
}

// "/a/b/" and "/a/b" are one folder.
std::filesystem::path folder(const std::string& s) {
    std::filesystem::path p = std::filesystem::path(s).lexically_normal();
    // A trailing slash leaves an empty filename, so parent_path() takes it off: /a/b/ becomes
    // /a/b. The root has no filename either and stays as it is.
    return p.has_filename() || p == p.root_path() ? p : p.parent_path();
}

}  // namespace

EnvLookup processEnv() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        // A variable set to nothing counts as unset, so callers go on to their fallback.
        if (!v || !*v) return std::nullopt;
        return std::string(v);
    };
}

std::optional<std::filesystem::path> userPicturesDir(const EnvLookup& env) {
    const std::optional<std::string> home = env("HOME");
    std::optional<std::string> dir = env("XDG_PICTURES_DIR");
    if (!dir) {
        std::filesystem::path config;
        if (auto c = env("XDG_CONFIG_HOME")) config = *c;
        else if (home) config = std::filesystem::path(*home) / ".config";
        else return std::nullopt;
        std::ifstream in(config / "user-dirs.dirs");
        std::string line;
        // A few short lines; a file that is something else stops at the first bad read.
        for (int n = 0; n < 64 && std::getline(in, line); ++n) {
            const std::string key = "XDG_PICTURES_DIR=";
            // The loop does not stop at a match, so the last matching line wins.
            if (line.rfind(key, 0) == 0) dir = expand(line.substr(key.size()), home);
        }
    }
    if (!dir || dir->empty()) return std::nullopt;
    std::filesystem::path p = folder(*dir);
    if (!p.is_absolute()) return std::nullopt;
    if (home && p == folder(*home)) return std::nullopt;
    return p;
}

std::string homeShortened(const std::filesystem::path& p, const EnvLookup& env) {
    const std::string s = p.string();
    if (auto home = env("HOME")) {
        const std::string h = folder(*home).string();
        // The slash check keeps /home/ab/x whole when home is /home/a.
        if (s.size() > h.size() && s.rfind(h, 0) == 0 && s[h.size()] == '/') return "~" + s.substr(h.size());
    }
    return s;
}
