/*
 * Checks the arithmetic that places the window, on plain rectangles with x, y, width and height. A
 * fresh window gets the largest 9:16 portrait inside the usable area, a requested size is centred,
 * and a remembered place is taken back from its saved text only if it still fits a screen.
 */
#include "engine/window_geometry.h"

#include <gtest/gtest.h>

TEST(WindowGeometry, TheLargestPortraitThatFitsTheUsableArea) {
    struct Case {
        WindowRect usable;
        WindowBorders borders;
        WindowRect fit;
    } cases[] = {
        {{0, 0, 1920, 1080}, {}, {656, 0, 607, 1080}},
        {{0, 27, 1920, 1053}, {30, 1, 1, 1}, {673, 57, 574, 1022}},  // a panel on top, a frame around
        {{1920, 0, 1080, 1920}, {}, {1920, 0, 1080, 1920}},          // a portrait monitor to the right
        {{0, 0, 400, 1080}, {}, {0, 184, 400, 711}},                  // narrow: the width decides
    };
    // Sizes and offsets round down: 1080 high gives 607.5, so 607 wide, and (1920 - 607) / 2 gives
    // x 656.
    for (const Case& c : cases) {
        WindowRect r = fitPortrait(c.usable, c.borders);
        EXPECT_EQ(r, c.fit) << c.usable.w << "x" << c.usable.h;
        // Adds the frame back: the second case becomes 672, 27, 576 x 1053, ending exactly at the
        // usable bottom, 1080.
        WindowRect outer{r.x - c.borders.left, r.y - c.borders.top, r.w + c.borders.left + c.borders.right,
                         r.h + c.borders.top + c.borders.bottom};
        EXPECT_TRUE(outer.inside(c.usable)) << "frame and all";
    }
}

TEST(WindowGeometry, AnAskedSizeIsCentredAndNeverStartsOffTheScreen) {
    const WindowRect screen{0, 0, 1920, 1080};
    EXPECT_EQ(placeSize(720, 540, screen), (WindowRect{600, 270, 720, 540}));
    // Centring alone would give y = (1080 - 1280) / 2 = -100.
    EXPECT_EQ(placeSize(720, 1280, screen), (WindowRect{600, 0, 720, 1280})) << "too tall: the header stays on screen";
}

TEST(WindowGeometry, OnlyAWholeRememberedPlaceOnAScreenThatStillExistsIsTaken) {
    const std::vector<WindowRect> screens{{0, 0, 1920, 1080}, {1920, 0, 1080, 1920}};
    EXPECT_EQ(rememberedWindow("100 40 540 960\n", screens), (SavedWindow{{100, 40, 540, 960}}));
    for (WindowState state : {WindowState::Normal, WindowState::Maximised, WindowState::FullScreen}) {
        const SavedWindow w{{2000, 100, 900, 1600}, state};
        EXPECT_EQ(rememberedWindow(savedWindowText(w), screens), w) << savedWindowText(w);
    }
    // The last two are well formed but misplaced: 1800 + 540 = 2340 straddles both screens, and
    // -3000 lies left of them.
    for (const char* bad : {"", "100 40 540", "100 40 540 960 7", "100 40 540 960 maximised 1", "a b c d",
                            "100 40 100 100", "1800 40 540 960", "-3000 0 540 960"})
        EXPECT_FALSE(rememberedWindow(bad, screens).has_value()) << bad;
}
