// The software renderer's own promises: fast screenshots that read back exactly, the `frames` command.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "engine/app.h"
#include "engine/driver.h"
#include "engine/sdl/png_writer.h"
#include "engine/sdl/sdl_renderer.h"
#include "engine/svg_size.h"
#include "temp_dir.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets";
const std::string kShowcase = std::string(HOSHI_SOURCE_DIR) + "/tests/fixtures/showcase.json";

// Decodes an image into tightly packed R, G, B, A rows: only w * 4 bytes of each row are copied,
// which drops the surface's padding, so row y starts at y * w * 4. A failed load returns an empty
// vector and leaves w and h untouched, so the caller sets them to 0 first.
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

// The first chunk of a PNG file whose stored checksum is wrong ("" when all are right): strict readers
// refuse such a file.
std::string chunkWithBadChecksum(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // PNG stores its integers with the highest byte first. There is no bounds check here; the loop
    // makes sure the bytes exist before calling.
    const auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
               static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    // Chunks begin after the 8-byte signature. Each adds 12 bytes to its data: length, type and
    // checksum, 4 each. A 13-byte IHDR at 8 therefore puts the next chunk at 8 + 12 + 13 = 33.
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = be32(at);
        // Must come before the checksum is computed, since a length running past the end would
        // read outside the buffer.
        if (at + 12 + length > bytes.size()) return "truncated";
        // The checksum covers the type and the data but not the length field, hence the start at +
        // 4 and the 4 extra bytes.
        const uLong crc = crc32(crc32(0, nullptr, 0), bytes.data() + at + 4, 4 + length);
        if (crc != be32(at + 8 + length)) return std::string(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        at += 12 + length;
    }
    return "";
}

}  // namespace

TEST(FastPng, ReadsBackExactlyAtAnyShape) {
    // Odd widths, a single row, fewer rows than compression bands, a padded pitch, noise and flat colour;
    // and the frame's own B, G, R, A order.
    struct Case {
        // The pitch is in bytes and may exceed w * 4: the 3x2 case has 12 bytes of pixels and 4 of
        // padding in each row.
        int w, h, pitch;
        PixelOrder order = PixelOrder::Rgba;
    } cases[] = {{1, 1, 4},     {3, 2, 16},      {97, 5, 97 * 4},
                 {640, 3, 640 * 4 + 8}, {300, 257, 300 * 4}, {97, 5, 97 * 4 + 12, PixelOrder::Bgra},
                 {1, 1, 4, PixelOrder::Bgra}};
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.pitch) * static_cast<size_t>(c.h));
        for (size_t i = 0; i < pixels.size(); ++i) {
            seed = seed * 1103515245u + 12345u;
            // Stretches of 4000 bytes alternate between flat and noisy: bytes 0 to 3999 are 0,
            // 4000 to 7999 are noise, 8000 to 11999 are 2. Cases smaller than 4000 bytes are thus
            // all zero.
            pixels[i] = (i / 4000) % 2 ? static_cast<uint8_t>(seed >> 24) : static_cast<uint8_t>(i / 4000);
        }
        TempDir dir{"hoshifuru_fast_png"};
        auto file = dir.path / "fast.png";
        ASSERT_TRUE(writeFastPng(file, pixels.data(), c.w, c.h, c.pitch, c.order)) << c.w << "x" << c.h;
        EXPECT_EQ(chunkWithBadChecksum(file), "") << c.w << "x" << c.h;
        int w = 0, h = 0;
        std::vector<uint8_t> back = readRgba(file, w, h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        std::vector<uint8_t> rgba = pixels;
        // The file reads back as R, G, B, A, so the expected bytes of a Bgra case need their first
        // and third channels swapped. Running over the padding too keeps in step with the pixels
        // because the pitches are multiples of 4.
        if (c.order == PixelOrder::Bgra)
            for (size_t i = 0; i + 3 < rgba.size(); i += 4) std::swap(rgba[i], rgba[i + 2]);
        // Rows are compared one by one because the decoded copy is packed while the source keeps
        // its pitch; padding bytes are left out.
        for (int y = 0; y < c.h; ++y)
            ASSERT_TRUE(std::equal(back.begin() + y * c.w * 4, back.begin() + (y + 1) * c.w * 4,
                                   rgba.begin() + y * c.pitch))
                << c.w << "x" << c.h << " row " << y;
    }
    std::vector<uint8_t> one(4, 255);
    // A file that cannot be created must be reported by the return value.
    EXPECT_FALSE(writeFastPng("/nonexistent-folder/x.png", one.data(), 1, 1, 4));
}

TEST(FramesCommand, RunsFramesSilentlyAndRejectsBadCounts) {
    TempDir dataDir{"hoshifuru_frames"};
    Platform platform{std::make_unique<MemorySaveStore>(), dataDir.path, true};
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
    // Zero is a valid count that runs nothing: the frame index is still 90 at the end.
    EXPECT_EQ(driver.run("frames 0").exitCode, 0);
    // A missing, negative, fractional, non-numeric or exponent-form count gives exit code 2,
    // advances no frame and writes nothing to the driver's stream.
    for (const char* bad : {"frames", "frames -1", "frames 1.5", "frames x", "frames 1e9"})
        EXPECT_EQ(driver.run(bad).exitCode, 2) << bad;
    EXPECT_EQ(app.frameIndex(), 90);
    EXPECT_EQ(out.str(), "");
}

// Width and height win over the view box: the first case gives 64x32, not 64x64. Without them the
// box's last two numbers count, split by spaces or commas. A px suffix is accepted, but mm gives
// no size even with a view box beside it, nor does a width alone or a box of zero width. Tags
// inside comments, longer tag names and data-width are passed over.
TEST(SvgSize, ReadFromTheTagWithoutRasterising) {
    struct Case {
        const char* svg;
        float w, h;  // 0: not readable from the tag
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32" viewBox="0 0 64 64"></svg>)", 64, 32},
        {R"(<?xml version="1.0"?><!-- <svg width="1" height="1"> --><svg viewBox="0 0 200 400"></svg>)", 200, 400},
        {R"(<svg viewBox="0,0,120.5,60" xmlns="http://www.w3.org/2000/svg"/>)", 120.5f, 60},
        {R"(<svg width='70px' height='100px'></svg>)", 70, 100},
        {R"(<svgx width="5" height="5"></svgx><svg
             height="9" width="7"></svg>)", 7, 9},
        {R"(<svg data-width="3" width="40" height="50"></svg>)", 40, 50},
        {R"(<svg width="10mm" height="10mm" viewBox="0 0 10 10"></svg>)", 0, 0},
        {R"(<svg width="100%" height="100%"></svg>)", 0, 0},
        {R"(<svg width="64"></svg>)", 0, 0},
        {R"(<svg viewBox="0 0 0 10"></svg>)", 0, 0},
        {"not a picture", 0, 0},
    };
    for (const auto& c : cases) {
        auto size = svgNaturalSize(c.svg);
        if (c.w == 0) {
            EXPECT_FALSE(size.has_value()) << c.svg;
        } else {
            ASSERT_TRUE(size.has_value()) << c.svg;
            EXPECT_FLOAT_EQ(size->x, c.w) << c.svg;
            EXPECT_FLOAT_EQ(size->y, c.h) << c.svg;
        }
    }
}

TEST(SvgSize, EveryGamePictureAgreesWithTheLoader) {
    // The loader's own measure is a full raster; the tag must give the same size for our pictures.
    int checked = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(kAssets / "images")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto size = svgNaturalSize(text);
        ASSERT_TRUE(size.has_value()) << e.path();
        // The count goes up for skipped pictures too, so pictures 0, 16, 32 and so on are
        // rasterised while every one has its tag read.
        if (checked++ % 16) continue;  // a sample: each full raster costs
        SDL_Surface* s = IMG_Load(e.path().c_str());
        ASSERT_NE(s, nullptr) << e.path();
        // The cast drops any fraction, so the sizes need to agree only in whole pixels.
        EXPECT_EQ(s->w, static_cast<int>(size->x)) << e.path();
        EXPECT_EQ(s->h, static_cast<int>(size->y)) << e.path();
        SDL_FreeSurface(s);
    }
    // Keeps the test from passing when the folder holds few or no pictures.
    EXPECT_GT(checked, 50);
}

TEST(SvgSize, StretchedCopyDrawsTheViewBoxOverTheGivenSize) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
                      R"(<rect x="0" y="0" width="32" height="64" fill="#ff0000"/></svg>)";
    // The 64x64 box is squeezed by 40/64 across and 8/64 down, so the 32-wide rectangle ends at x
    // = 20, between the two sampled columns 5 and 35. Had the aspect ratio been kept, the picture
    // would be 8 pixels wide and could not fill that half.
    auto stretched = svgStretchedTo(svg, 40, 8);
    ASSERT_TRUE(stretched.has_value());
    // The stream reads the string's memory in place, so the string must live until the stream is
    // closed.
    SDL_RWops* rw = SDL_RWFromConstMem(stretched->data(), static_cast<int>(stretched->size()));
    SDL_Surface* raw = IMG_LoadSVG_RW(rw);
    // The SVG loader leaves the stream open, so it is closed here, before the assertion can leave
    // the test.
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr);
    // In RGBA32 the fourth byte of a pixel is alpha on any byte order, which the lookup below
    // relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 8);
    auto alpha = [&](int x, int y) { return static_cast<const uint8_t*>(s->pixels)[y * s->pitch + x * 4 + 3]; };
    EXPECT_EQ(alpha(5, 4), 255) << "the left half is filled";
    EXPECT_EQ(alpha(35, 4), 0) << "the right half stays clear";
    SDL_FreeSurface(s);
    EXPECT_FALSE(svgStretchedTo(R"(<svg width="4" height="4"></svg>)", 8, 8).has_value()) << "no view box";
}
