/*
 * Computes window rectangles in whole pixels and turns them to and from one line of text. The
 * rectangles exclude the frame: borders are taken off the usable area first, then left and top are
 * added back to the position.
 */
#include "engine/window_geometry.h"

#include <algorithm>
#include <sstream>

WindowRect fitPortrait(const WindowRect& usable, const WindowBorders& b) {
    int availW = std::max(1, usable.w - b.left - b.right);
    int availH = std::max(1, usable.h - b.top - b.bottom);
    WindowRect r;
    r.h = availH;
    // Height leads, width follows: 1000 high gives 562 wide. If only 400 is available, width leads
    // instead and the height becomes 711.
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

std::optional<WindowRect> rememberedGeometry(const std::string& text, const std::vector<WindowRect>& usable) {
    std::istringstream in(text);
    WindowRect r;
    std::string extra;
    // Four numbers and nothing more: a fifth word refuses the text, while the newline geometryText
    // ends with is skipped as white space.
    if (!(in >> r.x >> r.y >> r.w >> r.h) || (in >> extra)) return std::nullopt;
    if (r.w < kMinWindowWidth || r.h < kMinWindowHeight) return std::nullopt;
    for (const WindowRect& u : usable)
        if (r.inside(u)) return r;
    return std::nullopt;  // that screen is gone or smaller now
}

std::string geometryText(const WindowRect& r) {
    return std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " + std::to_string(r.h) + "\n";
}
