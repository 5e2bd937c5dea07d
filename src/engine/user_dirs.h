// The desktop's own folders for what the player keeps, found as the freedesktop user-dirs rules say:
// pure string work on the environment and ~/.config/user-dirs.dirs, so it is tested without a desktop.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The pictures folder: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of user-dirs.dirs (in
// $XDG_CONFIG_HOME, default ~/.config); none where it is unset, relative, or the home folder itself
// (the desktop's way of saying there is no such folder).
std::optional<std::filesystem::path> userPicturesDir(const EnvLookup& env);
EnvLookup processEnv();
// The path as a player reads it: the home folder shown as ~.
std::string homeShortened(const std::filesystem::path& p, const EnvLookup& env);
