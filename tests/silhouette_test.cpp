// The townspeople are solid silhouettes: no small gap of background inside a figure's head and
// shoulders, where it reads as an eye or a mouth. An arm raised to the head may close a large
// opening; a pinhole or a slit there never looks meant.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kPeople = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images" / "people";

struct Hole {
    int area = 0;
    int left = 0, top = 0, right = 0, bottom = 0;  // its bounding box, in pixels
};

// Opaque mask of a picture drawn as the game draws it, at `w` x `h` pixels.
std::vector<bool> solidMask(const std::filesystem::path& file, int w, int h) {
    std::vector<bool> solid;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) return solid;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    solid.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) solid[static_cast<size_t>(y * w + x)] = row[x * 4 + 3] >= 128;
    }
    SDL_FreeSurface(s);
    return solid;
}

// Background regions that do not reach the picture's edge.
std::vector<Hole> enclosedHoles(const std::vector<bool>& solid, int w, int h) {
    std::vector<int> region(solid.size(), -1);
    std::vector<Hole> holes;
    std::vector<int> stack;
    for (int start = 0; start < w * h; ++start) {
        if (solid[static_cast<size_t>(start)] || region[static_cast<size_t>(start)] >= 0) continue;
        const int id = static_cast<int>(holes.size());
        Hole hole{0, start % w, start / w, start % w, start / w};
        bool touchesEdge = false;
        stack.assign(1, start);
        region[static_cast<size_t>(start)] = id;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++hole.area;
            const int x = p % w, y = p / w;
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) touchesEdge = true;
            hole.left = std::min(hole.left, x);
            hole.right = std::max(hole.right, x);
            hole.bottom = std::max(hole.bottom, y);
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const size_t q = static_cast<size_t>(n[1] * w + n[0]);
                if (solid[q] || region[q] >= 0) continue;
                region[q] = id;
                stack.push_back(n[1] * w + n[0]);
            }
        }
        holes.push_back(touchesEdge ? Hole{} : hole);
    }
    std::vector<Hole> out;
    for (const Hole& hole : holes)
        if (hole.area > 0) out.push_back(hole);
    return out;
}

// The top of the figure's opaque extent: its head, hair, hat and shoulders.
int headBandBottom(const std::vector<bool>& solid, int w, int h) {
    int top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (solid[static_cast<size_t>(y * w + x)]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return top + (bottom - top) / 4;
}

}  // namespace

TEST(Silhouettes, NoSmallGapsAroundAnyHead) {
    // At the size a figure has on a tall phone's screen (about 200 x 400 pixels), and at the
    // picture's own size, where a one-pixel slit is still a slit.
    const int sizes[][2] = {{200, 400}, {380, 760}};
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(kPeople))
        if (e.path().extension() == ".svg") files.push_back(e.path());
    ASSERT_GE(files.size(), 30u) << "the 27 townspeople and the extra figures";
    for (const auto& file : files) {
        for (const auto& size : sizes) {
            const int w = size[0], h = size[1];
            const std::vector<bool> solid = solidMask(file, w, h);
            ASSERT_FALSE(solid.empty()) << file;
            // An opening under 0.5 % of the figure's box is a slit, not a gap between arm and head.
            const int smallest = w * h * 5 / 1000;
            const int band = headBandBottom(solid, w, h);
            for (const Hole& hole : enclosedHoles(solid, w, h)) {
                if (hole.top > band) continue;
                EXPECT_GE(hole.area, smallest) << file.filename().string() << " at " << w << "x" << h << ": a gap of "
                                               << hole.area << " px at x " << hole.left << ".." << hole.right << ", y "
                                               << hole.top << ".." << hole.bottom;
            }
        }
    }
}
