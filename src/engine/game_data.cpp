/*
 * Lists the folders that may hold the game's files, picks the first that does, and words the
 * failure from the same list.
 */
#include "engine/game_data.h"

std::vector<std::filesystem::path> gameDataCandidates(const std::filesystem::path& programDir,
                                                      const std::filesystem::path& relative,
                                                      const std::filesystem::path& absolute) {
    std::vector<std::filesystem::path> out{programDir};
    // Tidied as text, without touching the disk: "/opt/game/bin" with "../share/game" becomes
    // "/opt/game/share/game".
    if (!relative.empty()) out.push_back((programDir / relative).lexically_normal());
    if (!absolute.empty()) out.push_back(absolute);
    return out;
}

std::optional<std::filesystem::path> findGameData(const std::vector<std::filesystem::path>& candidates) {
    for (const auto& dir : candidates) {
        std::error_code ec;
        // With ec, a folder that cannot be examined counts as no match and the search goes on,
        // where the other overload would throw.
        if (std::filesystem::is_regular_file(dir / "assets" / "settings.json", ec)) return dir;
    }
    return std::nullopt;
}

std::string missingGameDataMessage(const std::vector<std::filesystem::path>& candidates) {
    std::string where;
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (i > 0) where += i + 1 == candidates.size() ? " or " : ", ";
        where += candidates[i].string();
    }
    return "no game data (assets/settings.json) in " + where;
}
