// Where the desktop window goes: pure arithmetic on rectangles in screen coordinates, so it can be
// tested without a display.
#pragma once
#include <optional>
#include <string>
#include <vector>

struct WindowRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const WindowRect&) const = default;
    bool inside(const WindowRect& outer) const {
        return x >= outer.x && y >= outer.y && x + w <= outer.x + outer.w && y + h <= outer.y + outer.h;
    }
};

// The window frame the window manager adds around the drawable area.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

constexpr int kMinWindowWidth = 270, kMinWindowHeight = 480;  // 9:16, the header still readable

// The largest 9:16 portrait drawable area that fits `usable` with its frame, centred.
WindowRect fitPortrait(const WindowRect& usable, const WindowBorders& borders = {});
// An asked size, centred in `usable`; where it does not fit, its top left corner stays inside.
WindowRect placeSize(int w, int h, const WindowRect& usable, const WindowBorders& borders = {});
enum class WindowState { Normal, Maximised, FullScreen };

// What is kept between launches: where the window's frame was (its top left corner, the title bar's
// own place), the size of its drawable area, and whether it was maximised or full screen.
struct SavedWindow {
    WindowRect rect;  // x, y: the frame's top left; w, h: the drawable area
    WindowState state = WindowState::Normal;
    bool operator==(const SavedWindow&) const = default;
};

// The remembered window, if it is whole, at least the minimum size and inside one of the displays.
std::optional<SavedWindow> rememberedWindow(const std::string& text, const std::vector<WindowRect>& usable);
std::string savedWindowText(const SavedWindow& w);
