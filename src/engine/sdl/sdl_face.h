// Starting the game on SDL: headless (software surface, recorder audio, virtual clock) or in a window
// (real clock, SDL_mixer, idle waiting). Only this face and its neighbours include SDL.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

class App;

struct RunOptions {
    std::filesystem::path dataDir;
    int width = 0, height = 0;  // --size; 0: headless 720x1280, a window fits the screen
    std::string scene = "TitleScene";
    bool headless = false;
    std::string script;  // empty: none; "-": standard input
    bool offline = false;
    // The game's scenes: the toolkit knows none of its own.
    std::function<void(App&)> registerScenes;
    // When set, run instead of a script (the game's random-tap soak); returns the exit status.
    std::function<int(App&)> soak;
};

// Returns the process exit status.
int runGame(const RunOptions& options);
// The folder of the running program.
std::filesystem::path programDir();
// Whether SDL knows the key by that name (any case): what a script's `key` may press.
bool isKeyName(const std::string& name);
