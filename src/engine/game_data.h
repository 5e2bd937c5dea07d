// Where the game's shipped files are: a folder holding assets/ (scene files, pictures, settings) and
// sounds/ (the synthesised clips). A build tree keeps them beside the program; an installed game keeps
// them in the data folder chosen at build time, looked up relative to the program first (so a package
// unpacked anywhere runs where it lies), then at its absolute install path.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The folders to look in, in order: the program's own folder, then `relative` from it, then `absolute`.
std::vector<std::filesystem::path> gameDataCandidates(const std::filesystem::path& programDir,
                                                      const std::filesystem::path& relative,
                                                      const std::filesystem::path& absolute);

// The first candidate holding assets/settings.json, if any.
std::optional<std::filesystem::path> findGameData(const std::vector<std::filesystem::path>& candidates);

// "no game data (assets/settings.json) in A, B or C" for the player when nothing was found.
std::string missingGameDataMessage(const std::vector<std::filesystem::path>& candidates);
