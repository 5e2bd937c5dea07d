/*
 * Checks where the layout functions place and size a scene's nodes on screens of different shapes,
 * against numbers worked out by hand in canvas units. The layout tests build a bare scene from
 * node names, lay it out for a safe area in pixels, then read the nodes back by name. Several lay
 * one scene out repeatedly, because sizes and gaps left by the previous shape are part of what
 * they check. The last test drives the real app through the harness instead, and asks the driver
 * where each button lies in pixels after every turn.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene.h"
#include "scene_harness.h"
#include "services/screen_layout.h"

namespace {

// Builds a flat scene: each name becomes an Image directly under the root, with no size or
// position set. The nodes are found by name afterwards, so index() runs once they are all
// attached. A test that needs a starting size, as the scene files would give it, sets it itself.
std::unique_ptr<Scene> sceneWith(std::initializer_list<const char*> names) {
    auto s = std::make_unique<Scene>();
    s->root = std::make_unique<Node>(NodeKind::Panel, "root");
    for (const char* n : names) s->root->addChild(std::make_unique<Node>(NodeKind::Image, n));
    s->index();
    return s;
}

// The title's panels, with the gallery's rows at their reference pitch of 72 and the poster below them.
std::unique_ptr<Scene> titleScene() {
    auto t = sceneWith({"rtLeftBarImg", "rtRightBarImg", "rtUpBarImg", "rtDownBarImg", "endingHeaderObj",
                        "endingScrollObj", "rtEndingScroll", "rtFadeImg", "rtHowtoBackImg", "mainBgImg",
                        "titleLogoObj", "footerObj", "adImg", "eWantedObj"});
    // Row 0 sits at -37 and row 8 at -37 - 72 * 8 = -613, so the poster at -738 starts 125 below
    // the last row.
    for (int i = 0; i < 9; ++i) {
        auto row = std::make_unique<Node>(NodeKind::Panel, "rowMgrArray[" + std::to_string(i) + "]");
        row->pos.y = -37.0f - 72.0f * static_cast<float>(i);
        t->root->addChild(std::move(row));
    }
    t->node("eWantedObj").pos.y = -738;
    // The rows joined the tree after sceneWith had indexed it, so it is indexed again before they
    // are looked up by name.
    t->index();
    return t;
}

const std::initializer_list<const char*> kBars{"rtLeftBarImg", "rtRightBarImg", "rtUpBarImg", "rtDownBarImg"};

}  // namespace

// The canvas is 640 wide and as tall as the screen's shape asks, but not under 1136. So 720x1280
// gives 640 * 1280 / 720 = 1137.78. For 1536x2048 that sum would give 853, so the height stays
// 1136 and the screen is 1536 * 1136 / 2048 = 852 units wide, which leaves (852 - 640) / 2 = 106
// on each side.
TEST(ScreenLayout, CanvasForTheFourSafeAreas) {
    struct Case {
        float w, h;
        Vec2 canvas;
        bool wide;
        float bar;
    } cases[] = {
        {1536, 2048, {640, 1136}, true, 106},
        {1080, 2160, {640, 1280}, false, 0},
        {640, 1136, {640, 1136}, false, 0},  // exactly 640:1136 takes the tall branch
        {720, 1280, {640, 1137.7778f}, false, 0},
    };
    for (const auto& c : cases) {
        CanvasFit f = fitCanvas(c.w, c.h);
        EXPECT_NEAR(f.canvasSize.x, c.canvas.x, 0.01) << c.w << "x" << c.h;
        EXPECT_NEAR(f.canvasSize.y, c.canvas.y, 0.01) << c.w << "x" << c.h;
        EXPECT_EQ(f.wide, c.wide);
        EXPECT_NEAR(f.sideBarWidth, c.bar, 0.5);
    }
}

TEST(ScreenLayout, GameSceneBandsStayCentredAt66) {
    auto s = sceneWith({"rtLeftBarImg", "rtRightBarImg", "rtUpBarImg", "rtDownBarImg", "rtFadeImg",
                        "rtWinMessageBackImg", "rtWinMapBackImg", "rtWinItemBackImg", "rtWinMenuBackImg",
                        "rtWinHintBackImg", "rtWinHowtoBackImg", "rtWinConfirmBackImg", "rtWinGetItemBackImg",
                        "rtWinUnlockBackImg", "rtWinQuitBackImg", "rtWinNoteBackImg", "rtWinLogBackImg", "vMainObj", "rtViewMaskImg", "vWinMessageObj", "itemFrameImg",
                        "headerObj", "footerObj", "adImg"});
    // A size no layout would choose, so that a width of 106 at the end can only have come from a
    // layout call.
    s->node("rtLeftBarImg").size = {1, 1};
    for (Vec2 safe : {Vec2{1080, 2160}, Vec2{640, 1136}, Vec2{1536, 2048}, Vec2{1242, 2688}}) {
        Vec2 c = setDisplayGame(*s, safe);
        // The view takes what the fixed bands leave. A view of this height centred at 66 has 113
        // units above it and 245 below, 358 together, whatever the canvas height: at 1280 it is
        // 922 high and runs from 527 down to -395.
        float viewH = c.y - 358;
        EXPECT_NEAR(s->node("vMainObj").pos.y, 66, 0.01);
        EXPECT_NEAR(s->node("rtViewMaskImg").size.y, viewH, 0.01);
        EXPECT_NEAR(s->node("vWinMessageObj").pos.y, -viewH / 2 + 15, 0.01);
        EXPECT_NEAR(s->node("itemFrameImg").pos.x, -250, 0.01);
        EXPECT_NEAR(s->node("itemFrameImg").pos.y, viewH / 2 - 70, 0.01);
        EXPECT_NEAR(s->node("headerObj").pos.y, c.y / 2, 0.01);
        EXPECT_NEAR(s->node("footerObj").pos.y, -c.y / 2, 0.01);
        EXPECT_NEAR(s->node("rtDownBarImg").pos.y, -c.y / 2, 0.01);
        EXPECT_EQ(s->node("rtWinUnlockBackImg").size, c);
        EXPECT_EQ(s->node("rtWinQuitBackImg").size, c);
        EXPECT_EQ(s->node("rtWinNoteBackImg").size, c);
        EXPECT_EQ(s->node("rtWinLogBackImg").size, c);
    }
    // The scene is the one the loop used, and the order matters. The tablet among the four sizes
    // set the side bars to 106, and the tall layouts, the one after it and this one, must not
    // touch that width.
    setDisplayGame(*s, {1080, 2160});
    EXPECT_NEAR(s->node("rtViewMaskImg").size.y, 922, 0.01);
    EXPECT_NEAR(s->node("rtLeftBarImg").size.x, 106, 0.01) << "tall screens leave the side bars alone";
}

TEST(ScreenLayout, EndingStageAndTitlePanels) {
    auto e = sceneWith({"rtLeftBarImg", "rtRightBarImg", "rtUpBarImg", "rtDownBarImg", "rtFadeImg", "serifMainObj",
                        "grayMainObj", "itemFrameImg"});
    // Filled in by setDisplayEnding. The expected values follow the canvas height less 550, up to
    // 850: 1280 gives 730, 1400 gives exactly 850, and 2000 would give 1450 but stays at 850.
    float gray = 0;
    setDisplayEnding(*e, {1080, 2160}, gray);
    EXPECT_NEAR(gray, 730, 0.01);
    EXPECT_NEAR(e->node("grayMainObj").pos.y, 640 - 730, 0.01);
    EXPECT_NEAR(e->node("serifMainObj").pos.y, -640 + 140, 0.01);
    setDisplayEnding(*e, {640, 1400}, gray);
    EXPECT_NEAR(gray, 850, 0.01);
    setDisplayEnding(*e, {640, 2000}, gray);
    EXPECT_NEAR(gray, 850, 0.01);

    auto t = titleScene();
    float galleryGap = 0;
    setDisplayTitle(*t, {1080, 2160}, galleryGap);
    // The background is drawn for a canvas 1136 high and is scaled by the canvas height over that,
    // about 1.127 here. The gallery's scroll area is the same canvas height less 200.
    EXPECT_NEAR(t->node("mainBgImg").scale.x, 1280.0f / 1136.0f, 1e-4);
    EXPECT_NEAR(t->node("rtEndingScroll").size.y, 1080, 0.01);
    EXPECT_NEAR(t->node("footerObj").pos.y, -640 + 170, 0.01);
}

// The side shade deepens over a tablet's margin; a wider margin goes on, darker, in the far bars, which
// reach the screen's edge. Side by side the bars cover the margin from the picture's edge outward.
TEST(ScreenLayout, SideShadesCoverTheMarginFromTheEdgeOut) {
    // The near shade takes up to 110 units of the margin and the far one the rest. At 1920x1080
    // the screen is 1920 * 1136 / 1080 = 2019.6 units wide, so the margin is 689.8 a side: 110
    // near and 579.8 far. A tall screen has no margin, and its near bar keeps the file's 100.
    struct Case {
        Vec2 safe;
        float nearWidth, farWidth;
    } cases[] = {{{1536, 2048}, 106, 0}, {{1920, 1080}, 110, 579.8f}, {{1080, 2160}, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.safe.x << "x" << c.safe.y);
        // A fresh scene for each case, since a bar's width from a wide layout would stay on
        // through a tall one.
        auto s = sceneWith({"rtLeftBarImg", "rtRightBarImg", "rtLeftFarBarImg", "rtRightFarBarImg", "rtUpBarImg",
                            "rtDownBarImg", "rtFadeImg", "serifMainObj", "grayMainObj", "itemFrameImg"});
        s->node("rtLeftBarImg").size = {100, 1136};  // as the scene files have them
        // The far bars start hidden, so finding one shown proves that the layout turned it on.
        s->node("rtLeftFarBarImg").shown = false;
        s->node("rtRightFarBarImg").shown = false;
        float gray = 0;
        setDisplayEnding(*s, c.safe, gray);
        const CanvasFit f = fitCanvas(c.safe.x, c.safe.y);
        EXPECT_NEAR(s->node("rtLeftBarImg").size.x, c.nearWidth, 0.5);
        EXPECT_EQ(s->node("rtLeftFarBarImg").shown, c.farWidth > 0);
        if (!f.wide) continue;
        // Positions are of the bars' centres, so half a width is added or taken off to reach an
        // edge. On the tablet the left bar's centre is at -320 - 53 = -373, and its inner edge at
        // -320.
        EXPECT_NEAR(s->node("rtLeftBarImg").pos.x + c.nearWidth / 2, -320, 0.5) << "the near shade starts at the picture's edge";
        EXPECT_NEAR(s->node("rtRightBarImg").pos.x - c.nearWidth / 2, 320, 0.5);
        if (c.farWidth == 0) continue;
        EXPECT_NEAR(s->node("rtLeftFarBarImg").size.x, c.farWidth, 0.5);
        EXPECT_NEAR(s->node("rtLeftFarBarImg").pos.x - c.farWidth / 2, -320 - c.nearWidth - c.farWidth, 0.5);
        EXPECT_NEAR(s->node("rtLeftFarBarImg").pos.x + c.farWidth / 2, -320 - c.nearWidth, 0.5) << "no gap between the shades";
        EXPECT_NEAR(s->node("rtRightFarBarImg").pos.x + c.farWidth / 2, 320 + f.sideBarWidth, 0.5) << "to the screen's edge";
    }
}

// A taller screen opens the gallery's gaps evenly, up to a limit; the reference height and the tablet
// keep the file's layout. A screen that turns lays the same scene out again: the same rows as a fresh
// scene of that shape would have.
TEST(ScreenLayout, TheGalleryFillsATallScreen) {
    // The gap is a tenth of the height above 1136, up to 24. At 1080x2160 the canvas is 1280 high,
    // so 144 / 10 = 14.4; at 1080x2640 it is 1564.4, which would give 42.8 and is held at 24. The
    // sizes are ordered so that the turned scene has to widen its gaps, close them fully and open
    // them again.
    struct Case {
        Vec2 safe;
        float gap;  // added between neighbouring rows
    } cases[] = {{{1536, 2048}, 0}, {{640, 1136}, 0}, {{1080, 2160}, 14.4f}, {{1080, 2640}, 24}, {{2160, 1080}, 0},
                 {{1080, 2160}, 14.4f}};
    auto turned = titleScene();
    float turnedGap = 0;
    for (const auto& c : cases) {
        auto fresh = titleScene();
        float freshGap = 0;
        setDisplayTitle(*fresh, c.safe, freshGap);
        // turnedGap carries over from one layout to the next, while freshGap starts at 0 each
        // time. The expected positions are absolute, so a gap added on top of the previous one
        // would show: going from 14.4 to 24, row 1 belongs at -133, not at -147.4.
        setDisplayTitle(*turned, c.safe, turnedGap);
        for (Scene* t : {fresh.get(), turned.get()}) {
            for (int i = 0; i < 9; ++i)
                EXPECT_NEAR(t->node("rowMgrArray[" + std::to_string(i) + "]").pos.y, -37 - (72 + c.gap) * static_cast<float>(i), 0.01)
                    << c.safe.x << "x" << c.safe.y << " row " << i << (t == turned.get() ? " (turned)" : "");
            // The poster moves by nine gaps, one more than the last row, so the space between them
            // opens too.
            EXPECT_NEAR(t->node("eWantedObj").pos.y, -738 - 9 * c.gap, 0.01) << c.safe.x << "x" << c.safe.y;
        }
    }
}

// A phone turned at any moment: each scene lays itself out again for the new safe area, and what could
// be tapped before can be tapped after, in landscape and back in portrait; the map opened in landscape
// closes in portrait.
TEST(ScreenLayout, TurningThePhoneKeepsEveryButtonWithinReach) {
    SceneHarness h;
    const ScreenFit portrait = ScreenFit::forSafeArea(1080, 2340), landscape = ScreenFit::forSafeArea(2340, 1080);
    auto turn = [&](const ScreenFit& fit) {
        // The frame after the new fit gives the scene its chance to lay itself out before anything
        // is measured.
        h.app.setFit(fit);
        h.app.frame();
    };
    // True when the driver finds the action and its point lies inside the screen's pixels. The
    // driver writes the point to h.out after everything before it, so only the last line is read:
    // the search starts at size - 2 to step over the closing newline, and with no earlier line
    // npos + 1 wraps to 0, the start of the text.
    auto within = [&](const std::string& action) {
        DriverResult r = h.driver.run("where " + action);
        if (r.exitCode != 0) return false;
        float x = 0, y = 0;
        std::istringstream(h.out.str().substr(h.out.str().rfind('\n', h.out.str().size() - 2) + 1)) >> x >> y;
        return x >= 0 && y >= 0 && x < static_cast<float>(h.app.fit().widthPx) && y < static_cast<float>(h.app.fit().heightPx);
    };
    turn(portrait);
    h.run("load TitleScene");
    h.wait(1.5);
    for (const ScreenFit& fit : {landscape, portrait}) {
        turn(fit);
        for (const char* action : {"START", "ENDING", "HOWTO"}) EXPECT_TRUE(within(action)) << action << " on the title";
    }
    h.press("START");
    h.wait(6.6);
    // Stops here if the game scene has not come up, since every action below belongs to it.
    ASSERT_EQ(h.app.sceneName(), "GameScene");
    for (const ScreenFit& fit : {landscape, portrait}) {
        turn(fit);
        for (const char* action : {"MAP", "MENU", "HINT", "HUMAN1"}) EXPECT_TRUE(within(action)) << action << " in the town";
    }
    turn(landscape);
    h.press("MAP");
    h.wait(0.4);
    EXPECT_TRUE(within("place:6"));
    // The map stays open through this turn, so its places and its close button must move to the
    // portrait layout as well.
    turn(portrait);
    EXPECT_TRUE(within("place:6"));
    h.press("MAP_CLOSE");
    h.wait(0.4);
    EXPECT_FALSE(h.node("winMapObj").visible());
    h.press("HUMAN1");
    h.wait(1.6);
    turn(landscape);
    EXPECT_TRUE(within("MESS_NEXT")) << "the conversation in landscape";
    turn(portrait);
    EXPECT_TRUE(within("MESS_NEXT")) << "and back";
}
