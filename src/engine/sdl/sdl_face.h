// Starting the game on SDL: headless (software surface, recorder audio, virtual clock) or in a window
// (real clock, SDL_mixer, idle waiting). Only this face and its neighbours include SDL.
#pragma once
#include <filesystem>
#include <string>

struct RunOptions {
    std::filesystem::path dataDir;
    int width = 720, height = 1280;
    std::string scene = "TitleScene";
    bool headless = false;
    std::string script;  // empty: none; "-": standard input
    bool offline = false;
};

// Returns the process exit status.
int runGame(const RunOptions& options);
// The folder of the running program.
std::filesystem::path programDir();
