// Where a player's files live on the desktop, by the XDG base directories: the saves (save.db, the
// share picture, the window's place, screenshots) in $XDG_DATA_HOME/hoshifuru/, the pictures and labels
// kept to start faster and the fonts found in $XDG_CACHE_HOME/hoshifuru/, which backups may skip. A
// variable that is unset, empty or not an absolute path stands for its default under the home folder
// (~/.local/share, ~/.cache). --data-dir DIR keeps both in DIR instead.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

struct DataFolders {
    std::filesystem::path data, cache;
};

// `env` reads an environment variable (null when unset); `home` is the home folder to fall back on
// when HOME is unset (the user's entry in the password database).
DataFolders defaultDataFolders(const std::function<const char*(const char*)>& env, const std::filesystem::path& home);

// Until 0.3 the saves lived one folder deeper, in hoshifuru/hoshifuru/ (SDL's preference path, the
// name twice). Moves what is there up into `data` (= that folder's parent) entry by entry, each by a
// rename, so a move cut short is finished by the next launch and nothing is lost; the old folder's
// caches are dropped (they are made again, in the cache folder). An entry whose name is taken in
// `data` stays where it is, and the old folder with it. Returns a line for the player when something
// stayed behind or could not be moved, else empty.
std::string moveOldDataFolder(const std::filesystem::path& data);
