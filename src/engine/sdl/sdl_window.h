// The game's desktop window and its real-time frame loop.
//
// Implemented:
//  [X] size: the largest 9:16 portrait window inside the display's usable area (or the asked size),
//      a minimum size, the game's icon, the last size and place remembered in the data folder
//  [X] a real clock (engine/frame_clock.h): idle sleeps are game time, stalls are cut
//  [X] idle: sleeps in the event queue while nothing is due; draws only a changed picture
//  [X] keys through the scene's key map and the focus ring, F11 and Alt+Enter full screen, F12 a
//      screenshot into the pictures folder; repeats ignored
//  [X] mouse: acts on release, pressed and hover looks, the hand cursor over buttons
//  [X] minimised, hidden or unfocused: the game clock and the audio pause, nothing is drawn
// Missing:
//  [ ] touch events (the browser face has its own loop); several windows
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <filesystem>
#include <string>

#include "engine/frame_clock.h"
#include "engine/node.h"
#include "engine/window_geometry.h"

class App;
class AudioOut;
class SdlRenderer;

class GameWindow {
public:
    struct Options {
        int width = 0, height = 0;              // 0: fit the display
        std::filesystem::path geometryFile;     // the remembered size and place ("" remembers nothing)
        std::filesystem::path iconFile;         // a PNG
    };

    // Opens the window; on failure `window()` is null and `error()` says why.
    GameWindow(App& app, AudioOut& audio, const Options& options);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* window() const { return window_; }
    const std::string& error() const { return error_; }
    void setRenderer(SdlRenderer* r) { renderer_ = r; }
    // The drawable size in pixels (the safe area).
    void pixelSize(int& w, int& h) const;

    // Runs frames in real time: `frames` of them (a script's wait), or until the window closes (-1).
    // False once the player has closed the window.
    bool run(int64_t frames);
    // F11, Alt+Enter and the menu's 全画面.
    void toggleFullscreen();

private:
    bool handle(const SDL_Event& e);
    // Canvas units of a point in window coordinates.
    Vec2 canvasAt(int x, int y) const;
    void setPaused(bool paused);
    void updateCursor();
    void takeScreenshot();
    void drawIfChanged();
    void redraw();
    void saveGeometry() const;
    void settleFrame();
    void noteNormalGeometry();

    App& app_;
    AudioOut& audio_;
    Options options_;
    SDL_Window* window_ = nullptr;
    SdlRenderer* renderer_ = nullptr;
    std::string error_;
    FrameClock clock_;
    bool minimised_ = false, unfocused_ = false, paused_ = false;
    SDL_Cursor* arrow_ = nullptr;
    SDL_Cursor* hand_ = nullptr;
    bool handShown_ = false;
    bool iconSet_ = false;
    // Geometry: the frame's size once the window manager tells it, the normal place and size.
    bool fitting_ = false, settled_ = false;
    std::optional<WindowRect> wantedFrame_;
    WindowBorders borders_;
    WindowRect normal_;
    std::chrono::steady_clock::time_point created_;
};
