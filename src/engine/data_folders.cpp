/*
 * Chooses the save and cache folders from the environment, and empties the older nested save
 * folder into its parent. The move lists the entries first, then handles them one at a time, so
 * one failure does not stop the others. Names left behind are gathered into the returned line.
 */
#include "engine/data_folders.h"

#include <vector>

namespace {

// A relative path is treated as unset, so the result does not depend on the working directory.
std::filesystem::path absoluteVar(const std::function<const char*(const char*)>& env, const char* name) {
    const char* v = env(name);
    std::filesystem::path p = v ? v : "";
    return p.is_absolute() ? p : std::filesystem::path();
}

}  // namespace

DataFolders defaultDataFolders(const std::function<const char*(const char*)>& env, const std::filesystem::path& home) {
    std::filesystem::path h = absoluteVar(env, "HOME");
    if (h.empty()) h = home;
    std::filesystem::path data = absoluteVar(env, "XDG_DATA_HOME"), cache = absoluteVar(env, "XDG_CACHE_HOME");
    if (data.empty()) data = h / ".local" / "share";
    if (cache.empty()) cache = h / ".cache";
    return {data / "hoshifuru", cache / "hoshifuru"};
}

std::string moveOldDataFolder(const std::filesystem::path& data) {
    const std::filesystem::path old = data / "hoshifuru";
    std::error_code ec;
    // The link itself is examined, not its target: a symbolic link under the old name is left
    // alone.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(old, ec))) return {};
    // Collected before anything moves, because renaming entries during the walk would change the
    // folder being read.
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(old, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(it->path());
    if (ec) return "cannot read the old data folder " + old.string() + " (" + ec.message() + "); it is left as it is";
    std::string stayed;
    for (const auto& from : entries) {
        const std::string name = from.filename().string();
        std::error_code e;
        if (name == "raster-cache" || name == "fonts.txt") {
            std::filesystem::remove_all(from, e);
            continue;
        }
        const std::filesystem::path to = data / name;
        // Tested first because a rename can replace an existing file. Not following links means
        // that even a dangling link counts as a taken name.
        if (std::filesystem::exists(std::filesystem::symlink_status(to, e))) {
            stayed += (stayed.empty() ? "" : ", ") + name;
            continue;
        }
        std::filesystem::rename(from, to, e);
        if (e) stayed += (stayed.empty() ? "" : ", ") + name + " (" + e.message() + ")";
    }
    if (!stayed.empty())
        return "the old data folder " + old.string() + " still holds " + stayed +
               ", which could not be moved up into " + data.string() + "; nothing of it was changed";
    // Removes the folder only if it is empty; a failure here is not reported.
    std::filesystem::remove(old, ec);
    return {};
}
