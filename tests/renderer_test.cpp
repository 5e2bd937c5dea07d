// The software renderer's own promises: fast screenshots that read back exactly, the `frames` command.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/sdl/png_writer.h"
#include "engine/sdl/sdl_renderer.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";
const std::string kShowcase = std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json";

std::vector<uint8_t> readRgba(const std::filesystem::path& file, int& w, int& h) {
    std::vector<uint8_t> out;
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (!raw) return out;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + w * 4);
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace

TEST(FastPng, ReadsBackExactlyAtAnyShape) {
    // Odd widths, a single row, fewer rows than compression bands, a padded pitch, noise and flat colour.
    struct Case {
        int w, h, pitch;
    } cases[] = {{1, 1, 4}, {3, 2, 16}, {97, 5, 97 * 4}, {640, 3, 640 * 4 + 8}, {300, 257, 300 * 4}};
    uint32_t seed = 12345;
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.pitch) * static_cast<size_t>(c.h));
        for (size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            pixels[i] = (i / 4000) % 2 ? static_cast<uint8_t>(seed >> 24) : static_cast<uint8_t>(i / 4000);
        }
        auto file = std::filesystem::temp_directory_path() / "hoshifuru_fast_png.png";
        ASSERT_TRUE(writeFastPng(file, pixels.data(), c.w, c.h, c.pitch)) << c.w << "x" << c.h;
        int w = 0, h = 0;
        std::vector<uint8_t> back = readRgba(file, w, h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        for (int y = 0; y < c.h; ++y)
            ASSERT_TRUE(std::equal(back.begin() + y * c.w * 4, back.begin() + (y + 1) * c.w * 4,
                                   pixels.begin() + y * c.pitch))
                << c.w << "x" << c.h << " row " << y;
    }
    std::vector<uint8_t> one(4, 255);
    EXPECT_FALSE(writeFastPng("/nonexistent-folder/x.png", one.data(), 1, 1, 4));
}

TEST(FramesCommand, RunsFramesSilentlyAndRejectsBadCounts) {
    Platform platform{std::make_unique<MemorySaveStore>(), std::filesystem::temp_directory_path(), true};
    RecorderAudio audio{platform.events, nullptr};
    App app{kAssets, platform, audio, ScreenFit::forSafeArea(720, 1280)};
    SdlRenderer renderer{kAssets / "images", 720, 1280};
    app.setRenderer(&renderer);
    std::ostringstream out;
    Driver driver{app, out};
    app.loadScene(kShowcase);
    EXPECT_EQ(driver.run("frames 90").exitCode, 0);
    EXPECT_EQ(app.frameIndex(), 90);
    EXPECT_FALSE(app.needsRender()) << "the last frame was drawn";
    EXPECT_EQ(driver.run("frames 0").exitCode, 0);
    for (const char* bad : {"frames", "frames -1", "frames 1.5", "frames x", "frames 1e9"})
        EXPECT_EQ(driver.run(bad).exitCode, 2) << bad;
    EXPECT_EQ(app.frameIndex(), 90);
    EXPECT_EQ(out.str(), "");
}
