// A screen wider than the picture (a tablet, a wide window): beside the 640-unit column each scene's
// own background goes on, mirrored at its edge so that no seam shows there, and a fade or a window's
// dim covers the margins as it covers the column.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/sdl/sdl_renderer.h"
#include "scene_harness.h"

namespace {

constexpr int kW = 480, kH = 640;  // the tablet's 3:4

struct Wide : SceneHarness {
    SdlRenderer renderer{std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images", kW, kH};
    ScreenFit fit = ScreenFit::forSafeArea(kW, kH);
    Wide() {
        app.setFit(fit);
        app.setRenderer(&renderer);
    }
    // Waits, then draws the frame as it stands.
    void look(double seconds) {
        wait(seconds);
        app.render();
    }
    uint32_t at(int x, int y) const {
        const SDL_Surface* s = renderer.frame();
        return static_cast<const uint32_t*>(s->pixels)[static_cast<ptrdiff_t>(y) * s->pitch / 4 + x] & 0xffffff;
    }
    // The column's edges in pixels.
    int leftEdge() const { return static_cast<int>(fit.toPixels({-320, 0}).x); }
    int rightEdge() const { return static_cast<int>(fit.toPixels({320, 0}).x); }
    // Test runs show the phone's simulated banner at the bottom, the width of the column.
    int bannerTop() const { return static_cast<int>(fit.toPixels({0, -568 + 90}).y); }
    int marginRows(int x) const {
        int shown = 0;
        for (int y = 0; y < bannerTop(); ++y) shown += at(x, y) != 0;
        return shown;
    }
};

int channelGap(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return most;
}

// A seam is a line one or two pixels wide down the screen where a picture meets its mirror: pixels
// unlike both neighbours the same way, in many rows. Looked for where the pictures end: at the
// column's edges, and 13 units beyond them where the town's picture does.
int lineRows(const Wide& w, int x, int width) {
    int rows = 0;
    for (int y = 0; y < w.bannerTop(); ++y) {
        const int before = static_cast<int>(w.at(x - 1, y) & 0xff), after = static_cast<int>(w.at(x + width, y) & 0xff);
        int darker = 0, lighter = 0;
        for (int k = 0; k < width; ++k) {
            const int p = static_cast<int>(w.at(x + k, y) & 0xff);
            darker += p + 12 < before && p + 12 < after;
            lighter += p > before + 12 && p > after + 12;
        }
        rows += darker == width || lighter == width;
    }
    return rows;
}

void expectNoSeam(const Wide& w, const std::string& where) {
    for (float edge : {-333.0f, -320.0f, 320.0f, 333.0f}) {
        const int at = static_cast<int>(w.fit.toPixels({edge, 0}).x);
        for (int x = at - 2; x <= at + 1; ++x)
            for (int width : {1, 2}) EXPECT_LT(lineRows(w, x, width), w.bannerTop() / 20) << where << ": a line at x " << x;
    }
}

}  // namespace

TEST(WideMargins, EachSceneGoesOnIntoTheMarginsWithoutASeam) {
    Wide w;
    ASSERT_GT(w.leftEdge(), 40) << "a margin to look at";
    struct Case {
        const char* scene;
        double settle;
    };
    for (const Case& c : {Case{"TitleScene", 3}, Case{"GameScene", 12}, Case{"EndingScene", 8}}) {
        SCOPED_TRACE(c.scene);
        w.app.loadScene(c.scene);
        w.look(c.settle);
        for (int x : {2, w.leftEdge() - 2, w.rightEdge() + 1, kW - 3})
            EXPECT_GT(w.marginRows(x), w.bannerTop() * 9 / 10) << "column " << x << " is black";
        expectNoSeam(w, c.scene);
    }
}

TEST(WideMargins, AFadeAndAWindowsDimCoverTheMarginsToo) {
    Wide w;
    w.app.loadScene("GameScene");
    w.look(12);
    const uint32_t before = w.at(3, kH / 2);
    w.press("MAP");
    w.look(1);
    EXPECT_LT(w.at(3, kH / 2) & 0xff, (before & 0xff) * 3 / 4) << "the map's dim leaves the margin bright";
    expectNoSeam(w, "under the map's dim");
    w.press("MAP_CLOSE");
    w.wait(1);
    w.press("MENU");
    w.press("MENU_TITLE");
    w.press("CONFIRM_OK");
    w.look(0.9);  // the fade to the title is at its end: black from edge to edge
    for (int x = 0; x < kW; x += 7)
        for (int y = 0; y < kH; y += 7) ASSERT_LE(channelGap(w.at(x, y), 0), 24) << "at " << x << ", " << y;
}
