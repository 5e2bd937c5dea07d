// The renderer's caches: a byte budget with least-recently-drawn eviction, pictures that come back
// identical after eviction, labels that a colour tween or typing does not multiply, one raster for
// a scale tween, release at scene change, and rasters kept on disk that survive damage.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/app.h"
#include "engine/scene.h"
#include "engine/sdl/raster_disk_cache.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/sdl/texture_cache.h"
#include "engine/tween.h"
#include "scenes/scene_registry.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";

// A 64x64 software renderer, only to make textures of a given size.
struct Textures {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ~Textures() {
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
    SDL_Texture* make(int w, int h) { return SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h); }
};

struct Game {
    TempDir dataDir{"hoshifuru_render_cache"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
    RecorderAudio audio{platform.events, nullptr};
    App app;
    SdlRenderer renderer;
    explicit Game(size_t pictureBudget, int w = 720, int h = 1280)
        : app(kAssets, platform, audio, ScreenFit::forSafeArea(w, h)), renderer(kAssets / "images", w, h) {
        CacheBudgets b;
        b.pictureBytes = pictureBudget;
        renderer.setBudgets(b);
        registerGameScenes(app);
        app.setRenderer(&renderer);
    }
    std::vector<uint8_t> pixels() {
        app.render();
        auto file = dataDir.path / "frame.png";
        EXPECT_TRUE(renderer.savePNG(file));
        SDL_Surface* raw = IMG_Load(file.c_str());
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        std::vector<uint8_t> out(static_cast<const uint8_t*>(s->pixels),
                                 static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(s->pitch) * s->h);
        SDL_FreeSurface(s);
        SDL_FreeSurface(raw);
        return out;
    }
    void wait(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) app.frame();
    }
};

}  // namespace

TEST(TextureCache, EvictsLeastRecentlyDrawnButNeverWhatThisFrameDraws) {
    Textures t;
    const size_t tile = 32 * 32 * 4;
    TextureCache cache(3 * tile);
    cache.insert("a", t.make(32, 32), 32, 32, 1);
    cache.insert("b", t.make(32, 32), 32, 32, 2);
    cache.insert("c", t.make(32, 32), 32, 32, 3);
    EXPECT_EQ(cache.bytes(), 3 * tile);
    ASSERT_NE(cache.find("a", 4), nullptr);  // drawn again: "b" is now the oldest
    cache.insert("d", t.make(32, 32), 32, 32, 4);
    EXPECT_EQ(cache.find("b", 4), nullptr);
    EXPECT_NE(cache.find("a", 4), nullptr);
    EXPECT_LE(cache.bytes(), cache.budget());

    // Frame 5 draws five tiles: over the budget, nothing it draws goes; older ones do.
    for (const char* k : {"e", "f", "g", "h", "i"}) cache.insert(k, t.make(32, 32), 32, 32, 5);
    EXPECT_EQ(cache.size(), 5u);
    EXPECT_EQ(cache.bytes(), 5 * tile);
    for (const char* k : {"e", "f", "g", "h", "i"}) EXPECT_NE(cache.find(k, 5), nullptr) << k;
    // The next frame's first insert trims back within the budget.
    cache.insert("j", t.make(32, 32), 32, 32, 6);
    EXPECT_LE(cache.bytes(), cache.budget());
    EXPECT_NE(cache.find("j", 6), nullptr);

    // Room made ahead of new textures goes by the same rule: the oldest first, never this frame's.
    cache.insert("k", t.make(32, 32), 32, 32, 7);
    cache.makeRoom(2 * tile, 7);
    EXPECT_LE(cache.bytes(), cache.budget() - 2 * tile);
    EXPECT_NE(cache.find("k", 7), nullptr);
    cache.makeRoom(100 * tile, 7);
    EXPECT_EQ(cache.size(), 1u) << "only what frame 7 drew is left";

    // A failed load is remembered and costs nothing.
    cache.insert("missing", nullptr, 0, 0, 6);
    ASSERT_NE(cache.find("missing", 6), nullptr);
    EXPECT_EQ(cache.find("missing", 6)->tex, nullptr);
    EXPECT_LE(cache.bytes(), cache.budget());
}

TEST(TextureCache, SceneChangeFreesWhatOnlyTheOldSceneDrew) {
    Textures t;
    TextureCache cache(1 << 20);
    cache.setScene(1);
    cache.insert("old only", t.make(8, 8), 8, 8, 1);
    cache.insert("shared", t.make(8, 8), 8, 8, 1);
    cache.setScene(2);
    ASSERT_NE(cache.find("shared", 2), nullptr);
    cache.insert("new", t.make(8, 8), 8, 8, 2);
    cache.releaseOlderScenes(2);
    EXPECT_EQ(cache.find("old only", 3), nullptr);
    EXPECT_NE(cache.find("shared", 3), nullptr);
    EXPECT_NE(cache.find("new", 3), nullptr);
    EXPECT_EQ(cache.bytes(), 2u * 8 * 8 * 4);
}

TEST(RenderCache, SmallBudgetKeepsWithinItAndPicturesComeBackIdentical) {
    // The same walk through the title (main screen, gallery, back) with room for everything and with
    // room for almost nothing: every frame must come out the same.
    Game roomy(256u << 20), tight(2u << 20);
    std::vector<std::vector<uint8_t>> expected;
    for (Game* g : {&roomy, &tight}) {
        g->app.loadScene("TitleScene");
        g->wait(1);
        std::vector<std::vector<uint8_t>> frames;
        frames.push_back(g->pixels());
        ASSERT_TRUE(g->app.press("ENDING"));
        g->wait(1);
        frames.push_back(g->pixels());
        ASSERT_TRUE(g->app.press("ENDING_CLOSE"));
        g->wait(1);
        frames.push_back(g->pixels());
        g->app.loadScene("GameScene");
        g->wait(5);
        frames.push_back(g->pixels());
        g->app.loadScene("TitleScene");
        g->wait(1);
        frames.push_back(g->pixels());
        if (g == &roomy) {
            expected = frames;
        } else {
            for (size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(frames[i] == expected[i]) << "frame " << i;
            EXPECT_GT(tight.renderer.pictureCache().insertions(), roomy.renderer.pictureCache().insertions())
                << "the tight cache had to make pictures again";
        }
    }
    // One frame's pictures may exceed a tiny budget; an extra frame of a simpler screen trims it.
    tight.app.loadScene(std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json");
    tight.pixels();
    tight.pixels();
    EXPECT_LE(tight.renderer.pictureCache().bytes(), tight.renderer.pictureCache().budget());
}

TEST(RenderCache, ColourChangesAndTypingMakeNoNewLabelTextures) {
    Game g(32u << 20);
    g.app.loadScene(std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json");
    g.app.render();
    const TextureCache& texts = g.renderer.textCache();
    uint64_t made = texts.insertions();
    size_t count = texts.size();
    Node& title = g.app.scene()->node("titleText");
    for (int step = 0; step < 30; ++step) {
        title.color = Color{step / 30.0f, 0.2f, 1 - step / 30.0f, 1};
        g.app.render();
    }
    EXPECT_EQ(texts.insertions(), made) << "a colour tween tints the label's texture";

    // Typing a line: each prefix replaces the label's one texture.
    const std::string line = "宇宙人が来るのは七日目だよ。";
    std::vector<char32_t> cps = decodeUtf8(line);
    std::string typed;
    for (char32_t cp : cps) {
        typed += encodeUtf8(cp);
        title.text = typed;
        g.app.render();
    }
    EXPECT_EQ(texts.size(), count) << "one texture per label, whatever it has shown";
    EXPECT_EQ(texts.insertions(), made + cps.size());
}

TEST(RenderCache, ScaleTweenUsesOneRasterAndTheRestingSizeOnceItEnds) {
    Game g(64u << 20);
    g.app.loadScene(std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json");
    Node& sun = g.app.scene()->node("svgImg");
    sun.scale = {0.2f, 0.2f};
    g.app.render();
    uint64_t before = g.renderer.pictureCache().insertions();
    g.app.scene()->tweens.scale(&sun, {1.0f, 1.0f}, 1.0f, Ease::OutBack);
    for (int i = 0; i < 60; ++i) {
        g.app.frame();
        g.app.render();
    }
    EXPECT_FLOAT_EQ(sun.scale.x, 1.0f);
    EXPECT_EQ(sun.scaleReach, 0.0f) << "the tween has ended";
    g.app.render();
    // One raster at the reach of the tween, one at rest (when the quarter-octave sizes differ).
    EXPECT_LE(g.renderer.pictureCache().insertions() - before, 2u);

    // A killed tween lets go of its reach too.
    g.app.scene()->tweens.scale(&sun, {3.0f, 3.0f}, 1.0f);
    g.app.frame();
    EXPECT_GT(sun.scaleReach, 1.0f);
    g.app.scene()->tweens.killTweensOf(&sun);
    g.app.frame();
    EXPECT_EQ(sun.scaleReach, 0.0f);
}

TEST(RenderCache, SceneChangeReleasesTheOldScenesPictures) {
    Game g(256u << 20);
    g.app.loadScene("TitleScene");
    for (int i = 0; i < 2; ++i) {  // the first frame is black: the title fades in
        g.app.frame();
        g.app.render();
    }
    EXPECT_GT(g.renderer.pictureCache().size(), 5u);
    TempDir textOnly{"hoshifuru_textonly"};
    const std::filesystem::path& dir = textOnly.path;
    std::ofstream(dir / "scene.json") << R"({"root": {"type": "panel", "name": "root", "size": [640, 1136], "children": [
        {"type": "text", "name": "t", "size": [400, 80], "text": "テスト"}]}})";
    g.app.loadScene((dir / "scene.json").string());
    g.app.render();
    EXPECT_EQ(g.renderer.pictureCache().size(), 0u);
    EXPECT_LE(g.renderer.textCache().size(), 2u) << "the new scene's label and the overlay's banner";
}

TEST(RasterDiskCache, ReadsBackWhatItWroteAndIgnoresDamagedFiles) {
    TempDir rasters{"hoshifuru_rasters"};
    const std::filesystem::path& dir = rasters.path;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 33, 17, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = static_cast<uint8_t>(i * 7);
    auto same = [&](SDL_Surface* a) {
        if (!a || a->w != s->w || a->h != s->h || a->format->format != s->format->format) return false;
        for (int y = 0; y < s->h; ++y)
            if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                            static_cast<size_t>(s->w) * 4) != 0)
                return false;
        return true;
    };
    {
        RasterDiskCache cache(dir, 1 << 20);
        cache.store(42, 33, 17, "cover", s);
        SDL_Surface* back = cache.load(42, 33, 17, "cover");
        EXPECT_TRUE(same(back));
        SDL_FreeSurface(back);
        EXPECT_EQ(cache.load(43, 33, 17, "cover"), nullptr) << "another picture's content";
        EXPECT_EQ(cache.load(42, 34, 17, "cover"), nullptr) << "another size";
        EXPECT_EQ(cache.load(42, 33, 17, "stretch"), nullptr) << "drawn another way";
    }
    std::filesystem::path file;
    for (const auto& e : std::filesystem::directory_iterator(dir)) file = e.path();
    ASSERT_FALSE(file.empty());
    auto original = std::filesystem::file_size(file);

    // The header's width and height (little-endian, after the magic, layout and pixel format).
    auto sides = [](const std::filesystem::path& f, uint32_t w, uint32_t h) {
        std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
        io.seekp(16);
        io.write(reinterpret_cast<const char*>(&w), 4);
        io.write(reinterpret_cast<const char*>(&h), 4);
    };
    struct Damage {
        const char* what;
        std::function<void(const std::filesystem::path&)> apply;
    } damages[] = {
        {"a flipped pixel byte", [&](const std::filesystem::path& f) {
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.seekp(static_cast<std::streamoff>(original - 5));
             io.put('\x55');
         }},
        {"cut short", [&](const std::filesystem::path& f) { std::filesystem::resize_file(f, original / 2); }},
        {"cut inside the header", [&](const std::filesystem::path& f) { std::filesystem::resize_file(f, 10); }},
        {"extra bytes", [&](const std::filesystem::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "x"; }},
        {"empty", [&](const std::filesystem::path& f) { std::ofstream(f, std::ios::trunc); }},
        // A size is trusted only once the header checks out: a damaged one allocates nothing.
        {"a header claiming 16384x16384", [&](const std::filesystem::path& f) { sides(f, 16384, 16384); }},
        {"a header a row taller", [&](const std::filesystem::path& f) { sides(f, 33, 18); }},
        {"a header with its sides swapped", [&](const std::filesystem::path& f) { sides(f, 17, 33); }},
    };
    for (const auto& d : damages) {
        {
            RasterDiskCache cache(dir, 1 << 20);
            cache.store(42, 33, 17, "cover", s);
        }
        d.apply(file);
        RasterDiskCache cache(dir, 1 << 20);
        if (std::string_view(d.what).starts_with("a header")) {
            EXPECT_FALSE(cache.find(42, 33, 17, "cover")) << d.what << ": found before its header was checked";
        }
        EXPECT_EQ(cache.load(42, 33, 17, "cover"), nullptr) << d.what;
        EXPECT_FALSE(std::filesystem::exists(file)) << d.what << ": the damaged file is removed";
        cache.store(42, 33, 17, "cover", s);
        SDL_Surface* back = cache.load(42, 33, 17, "cover");
        EXPECT_TRUE(same(back)) << d.what << ": written again";
        SDL_FreeSurface(back);
    }

    // A temporary file of an interrupted write is cleared away; past the cap the oldest files go.
    std::ofstream(dir / "0123.raster.tmp77") << "partial";
    {
        RasterDiskCache cache(dir, 3 * original);
        EXPECT_FALSE(std::filesystem::exists(dir / "0123.raster.tmp77"));
        for (uint64_t k = 100; k < 110; ++k) cache.store(k, 33, 17, "cover", s);
        EXPECT_LE(cache.bytes(), 3 * original);
        SDL_Surface* newest = cache.load(109, 33, 17, "cover");
        EXPECT_TRUE(same(newest));
        SDL_FreeSurface(newest);
        EXPECT_EQ(cache.load(100, 33, 17, "cover"), nullptr);
    }
    SDL_FreeSurface(s);
}

// Writes handed to the background are all on disk, whole, once the cache closes, however soon that is.
TEST(RasterDiskCache, BackgroundWritesAreFinishedWhenTheCacheCloses) {
    TempDir rasters{"hoshifuru_rasters_later"};
    auto pattern = [](int seed) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int i = 0; i < s->pitch * s->h; ++i) static_cast<uint8_t*>(s->pixels)[i] = static_cast<uint8_t>(i * seed);
        return s;
    };
    {
        RasterDiskCache cache(rasters.path, 64u << 20);
        for (int k = 1; k <= 8; ++k) cache.storeLater(static_cast<uint64_t>(k), 300, 200, "cover", pattern(k));
    }
    RasterDiskCache cache(rasters.path, 64u << 20);
    for (int k = 1; k <= 8; ++k) {
        SDL_Surface* back = cache.load(static_cast<uint64_t>(k), 300, 200, "cover");
        SDL_Surface* want = pattern(k);
        ASSERT_NE(back, nullptr) << k;
        EXPECT_EQ(std::memcmp(back->pixels, want->pixels, static_cast<size_t>(want->pitch) * 200), 0) << k;
        SDL_FreeSurface(back);
        SDL_FreeSurface(want);
    }
    for (const auto& e : std::filesystem::directory_iterator(rasters.path))
        EXPECT_EQ(e.path().extension(), ".raster") << "a temporary file left: " << e.path();
}

// A second launch reads the rasters it kept straight into its textures, and the labels the title
// opened with, without opening the font: the frame is the first launch's, pixel for pixel; a kept
// raster damaged in between is made again, and the frame still is.
TEST(RenderCache, KeptRastersReadBackIntoTheSameFrame) {
    TempDir folder{"hoshifuru_kept_rasters"};
    const std::filesystem::path dir = folder.path;
    bool setType = false;
    auto frameOf = [&] {
        Game g(64u << 20);
        g.renderer.setCacheDir(dir, 64u << 20);
        g.app.loadScene("TitleScene");
        for (int i = 0; i < 90; ++i) g.app.frame();  // past the fade in
        g.app.render();
        setType = g.renderer.fonts().anyFaceOpened();
        const SDL_Surface* f = g.renderer.frame();
        const auto* p = static_cast<const uint8_t*>(f->pixels);
        return std::vector<uint8_t>(p, p + static_cast<size_t>(f->pitch) * static_cast<size_t>(f->h));
    };
    const std::vector<uint8_t> first = frameOf();
    std::vector<std::filesystem::path> kept;
    for (const auto& e : std::filesystem::directory_iterator(dir / "raster-cache")) kept.push_back(e.path());
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(setType);
    EXPECT_EQ(frameOf(), first) << "read back from the kept rasters";
    EXPECT_FALSE(setType) << "the title's labels were set again";
    // The largest raster (the background) gets a transparent hole in its middle.
    std::filesystem::path largest = *std::max_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return std::filesystem::file_size(a) < std::filesystem::file_size(b);
    });
    {
        std::fstream f(largest, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(std::filesystem::file_size(largest) / 2));
        const std::string hole(64 * 1024, '\0');
        f.write(hole.data(), static_cast<std::streamsize>(hole.size()));
    }
    EXPECT_EQ(frameOf(), first) << "with one kept raster damaged";
}
