// The open map's endless pulses are colour tweens: drawn by tinting textures already made, they cost
// no new label or picture raster however long the map stays open.
#include <gtest/gtest.h>

#include "engine/sdl/sdl_renderer.h"
#include "game_harness.h"

TEST(MapPulseRender, TheOpenMapPulsesWithoutMakingATexture) {
    GameHarness h;
    SdlRenderer renderer(std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images", 720, 1280);
    h.app.setRenderer(&renderer);
    h.start();
    h.press("MAP");
    auto frames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            h.app.frame();
            h.app.render();
        }
    };
    frames(1.5);  // the window's opening, its first pictures and labels
    ASSERT_TRUE(h.node("winMapObj").visible());
    const uint64_t labels = renderer.textCache().insertions(), pictures = renderer.pictureCache().insertions();
    EXPECT_DOUBLE_EQ(h.app.idleSeconds(), App::kAmbientFrameSeconds) << "the map pulses, at a glow's pace";
    frames(4);
    EXPECT_EQ(renderer.textCache().insertions(), labels) << "no label made again";
    EXPECT_EQ(renderer.pictureCache().insertions(), pictures) << "no picture made again";
}
