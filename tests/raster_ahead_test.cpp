// Pictures made ahead on worker threads, as a shown window makes them: the frames are those made
// inline, pixel for pixel; a frame whose pictures are not made yet leaves the last frame standing and
// is drawn once they are; after a scene's first frame its hidden windows' pictures are made ahead, so
// the map opens on its first frame.
#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/sdl/sdl_renderer.h"
#include "scenes/scene_registry.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";

struct Game {
    TempDir dataDir{"hoshifuru_raster_ahead"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    App app;
    SdlRenderer renderer;
    int held = 0;  // frames that stood for one not drawn yet
    explicit Game(bool ahead, int w = 720, int h = 1280)
        : app(kAssets, platform, audio, ScreenFit::forSafeArea(w, h)), renderer(kAssets / "images", w, h) {
        registerGameScenes(app);
        app.setRenderer(&renderer);
        renderer.setCacheDir(dataDir.path, 64u << 20);
        renderer.setMakeAhead(ahead);
    }
    std::vector<uint8_t> frame() const {
        const SDL_Surface* f = renderer.frame();
        const auto* p = static_cast<const uint8_t*>(f->pixels);
        return {p, p + static_cast<size_t>(f->pitch) * static_cast<size_t>(f->h)};
    }
    // Frames of 1/60 s, each drawn when changed; a held one must leave the last frame as it was.
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            app.frame();
            if (!app.needsRender()) continue;
            std::vector<uint8_t> before = frame();
            app.render();
            if (renderer.held()) {
                ++held;
                EXPECT_EQ(frame(), before) << "a held frame changed the picture";
            }
        }
    }
    // Until the frame stands drawn (the last pictures made).
    void settle() {
        renderer.finishAhead();
        play(1.0 / 60);
        EXPECT_FALSE(app.needsRender());
    }
};

TEST(RasterAhead, FramesAreThoseMadeInlineAndTheMapOpensOnItsFirstFrame) {
    Game inlineGame(false), ahead(true);
    for (Game* g : {&inlineGame, &ahead}) {
        g->app.loadScene("TitleScene");
        g->play(1.5);
        g->settle();
    }
    EXPECT_EQ(ahead.held, 0) << "a first frame waits for its pictures: there is none to stand for it";
    EXPECT_EQ(ahead.frame(), inlineGame.frame()) << "the title";

    for (Game* g : {&inlineGame, &ahead}) {
        g->app.loadScene("GameScene");
        g->play(4.1);
        g->settle();
    }
    EXPECT_EQ(ahead.frame(), inlineGame.frame()) << "the town";

    // The town's windows were made ahead: the map's first frame has every picture it draws.
    const int heldBefore = ahead.held;
    for (Game* g : {&inlineGame, &ahead}) {
        ASSERT_TRUE(g->app.press("MAP"));
        g->play(0.6);
    }
    EXPECT_EQ(ahead.held, heldBefore) << "the map waited for a picture not made ahead";
    EXPECT_EQ(ahead.frame(), inlineGame.frame()) << "the open map";
}

// A new frame size wants every picture again at that size: the first frame after it waits for them
// rather than standing for a frame of the old size.
TEST(RasterAhead, AResizedFrameIsDrawnWholeAtTheNewSize) {
    Game ahead(true), inlineGame(false, 1080, 1920);
    ahead.app.loadScene("TitleScene");
    inlineGame.app.loadScene("TitleScene");
    ahead.play(1.5);
    ahead.renderer.resize(1080, 1920);
    ahead.app.setFit(ScreenFit::forSafeArea(1080, 1920));
    inlineGame.play(1.5);
    ahead.play(1.0 / 60);
    ahead.app.render();
    EXPECT_FALSE(ahead.renderer.held());
    ahead.settle();
    inlineGame.settle();
    EXPECT_EQ(ahead.frame(), inlineGame.frame());
}

}  // namespace
