/*
 * Works out where a portrait window goes on a display, and turns a remembered window into one line
 * of text and back. Both placement functions take the frame's borders off the usable area before
 * centring the drawable area in the rest. Writer and reader share the state words, so the two stay
 * in step, and the reader checks the numbers against the current displays before it returns them.
 */
#include "engine/window_geometry.h"

#include <algorithm>
#include <sstream>

WindowRect fitPortrait(const WindowRect& usable, const WindowBorders& b) {
    int availW = std::max(1, usable.w - b.left - b.right);
    int availH = std::max(1, usable.h - b.top - b.bottom);
    WindowRect r;
    r.h = availH;
    // Full height is tried first: 1920x1080 without borders gives 1080 * 9 / 16 = 607 wide. A
    // 400x1000 area would need 562, so the width becomes 400 and the height 711.
    r.w = r.h * 9 / 16;
    if (r.w > availW) {
        r.w = availW;
        r.h = r.w * 16 / 9;
    }
    r.x = usable.x + b.left + (availW - r.w) / 2;
    r.y = usable.y + b.top + (availH - r.h) / 2;
    return r;
}

WindowRect placeSize(int w, int h, const WindowRect& usable, const WindowBorders& b) {
    int availW = usable.w - b.left - b.right;
    int availH = usable.h - b.top - b.bottom;
    WindowRect r{0, 0, w, h};
    r.x = usable.x + b.left + std::max(0, (availW - w) / 2);
    r.y = usable.y + b.top + std::max(0, (availH - h) / 2);
    return r;
}

namespace {

const char* stateWord(WindowState s) {
    switch (s) {
        case WindowState::Maximised: return "maximised";
        case WindowState::FullScreen: return "fullscreen";
        case WindowState::Normal: break;
    }
    return "";
}

}  // namespace

std::optional<SavedWindow> rememberedWindow(const std::string& text, const std::vector<WindowRect>& usable) {
    std::istringstream in(text);
    SavedWindow saved;
    WindowRect& r = saved.rect;
    std::string word, extra;
    if (!(in >> r.x >> r.y >> r.w >> r.h)) return std::nullopt;
    // A missing word leaves the state Normal, which is how savedWindowText writes it; an unknown
    // word or anything after the word rejects the whole text.
    if (in >> word) {
        if (word == stateWord(WindowState::Maximised)) saved.state = WindowState::Maximised;
        else if (word == stateWord(WindowState::FullScreen)) saved.state = WindowState::FullScreen;
        else return std::nullopt;
        if (in >> extra) return std::nullopt;
    }
    if (r.w < kMinWindowWidth || r.h < kMinWindowHeight) return std::nullopt;
    for (const WindowRect& u : usable)
        if (r.inside(u)) return saved;
    return std::nullopt;  // that screen is gone or smaller now
}

std::string savedWindowText(const SavedWindow& w) {
    const WindowRect& r = w.rect;
    std::string text = std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h);
    if (w.state != WindowState::Normal) text += std::string(" ") + stateWord(w.state);
    return text + "\n";
}
