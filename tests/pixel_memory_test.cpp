// SDL's large allocations inside a draw come from one scratch block that is reused, stays valid for
// whatever outlives its draw, and is never used outside a draw.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sdl/pixel_memory.h"

namespace {

SDL_Surface* surface(int w, int h) { return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888); }

void fill(SDL_Surface* s, Uint8 v) { std::memset(s->pixels, v, static_cast<size_t>(s->pitch) * s->h); }

bool filledWith(const SDL_Surface* s, Uint8 v) {
    auto* p = static_cast<const Uint8*>(s->pixels);
    return std::all_of(p, p + static_cast<size_t>(s->pitch) * s->h, [v](Uint8 b) { return b == v; });
}

}  // namespace

TEST(PixelMemory, DrawsReuseOneScratchBlockInsteadOfGrowing) {
    PixelMemory::install();
    const size_t before = PixelMemory::scratchHighWater();
    const size_t served = PixelMemory::scratchServed();
    // Sizes change from draw to draw, as a tween's do; the block holds only the largest.
    for (int i = 0; i < 200; ++i) {
        PixelMemory::ScratchScope draw;
        SDL_Surface* a = surface(300 + i, 400);
        SDL_Surface* b = surface(500, 200 + i);  // two at once, as a rotated copy makes
        ASSERT_TRUE(a && b);
        fill(a, 1);
        fill(b, 2);
        EXPECT_TRUE(filledWith(a, 1));
        SDL_FreeSurface(b);
        SDL_FreeSurface(a);
    }
    EXPECT_EQ(PixelMemory::scratchServed(), served + 400);
    const size_t largest = 499u * 400 * 4 + 500u * 399 * 4 + 4096;
    EXPECT_LE(PixelMemory::scratchHighWater(), std::max(before, largest));

    // Outside a draw nothing comes from it, and small allocations never do.
    SDL_Surface* kept = surface(512, 512);
    {
        PixelMemory::ScratchScope draw;
        void* small = SDL_malloc(1000);
        SDL_free(small);
    }
    EXPECT_EQ(PixelMemory::scratchServed(), served + 400);
    SDL_FreeSurface(kept);
}

TEST(PixelMemory, WhatOutlivesItsDrawStaysIntact) {
    PixelMemory::install();
    SDL_Surface* survivor = nullptr;
    {
        PixelMemory::ScratchScope draw;
        survivor = surface(256, 256);
        ASSERT_NE(survivor, nullptr);
        fill(survivor, 7);
    }
    // Later draws must not reuse its pixels while it lives.
    for (int i = 0; i < 20; ++i) {
        PixelMemory::ScratchScope draw;
        SDL_Surface* s = surface(256, 256);
        fill(s, 9);
        SDL_FreeSurface(s);
    }
    EXPECT_TRUE(filledWith(survivor, 7));

    // Grown, a scratch allocation keeps its bytes.
    void* grown = nullptr;
    {
        PixelMemory::ScratchScope draw;
        grown = SDL_malloc(300000);
        ASSERT_NE(grown, nullptr);
        std::memset(grown, 5, 300000);
        grown = SDL_realloc(grown, 600000);
        ASSERT_NE(grown, nullptr);
    }
    auto* g = static_cast<Uint8*>(grown);
    EXPECT_TRUE(std::all_of(g, g + 300000, [](Uint8 b) { return b == 5; }));
    SDL_free(grown);
    SDL_FreeSurface(survivor);

    // With nothing left alive the block starts again from the bottom.
    const size_t high = PixelMemory::scratchHighWater();
    for (int i = 0; i < 50; ++i) {
        PixelMemory::ScratchScope draw;
        SDL_FreeSurface(surface(256, 256));
    }
    EXPECT_EQ(PixelMemory::scratchHighWater(), high);
}

// Outside a draw, large blocks are mapped on their own: zeroed when asked, kept whole through a
// resize either way, and given back when freed.
TEST(PixelMemory, LargeBlocksOutsideDrawsKeepTheirContent) {
    PixelMemory::install();
    const size_t served = PixelMemory::scratchServed();
    const size_t big = 3u << 20;
    auto* zeroed = static_cast<Uint8*>(SDL_calloc(1, big));
    ASSERT_TRUE(zeroed);
    EXPECT_TRUE(std::all_of(zeroed, zeroed + big, [](Uint8 b) { return b == 0; }));
    SDL_free(zeroed);
    for (size_t to : {big * 2, size_t{1} << 12}) {  // grown, then shrunk into the heap
        auto* p = static_cast<Uint8*>(SDL_malloc(big));
        ASSERT_TRUE(p);
        for (size_t i = 0; i < big; ++i) p[i] = static_cast<Uint8>(i * 7);
        auto* q = static_cast<Uint8*>(SDL_realloc(p, to));
        ASSERT_TRUE(q);
        bool same = true;
        for (size_t i = 0; i < std::min(big, to); ++i) same = same && q[i] == static_cast<Uint8>(i * 7);
        EXPECT_TRUE(same) << "resized to " << to;
        SDL_free(q);
    }
    EXPECT_EQ(PixelMemory::scratchServed(), served) << "outside a draw nothing comes from the scratch block";
}
