#include "engine/sdl/exact_blit.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

bool inside(SDL_Rect r, const SDL_Surface* frame) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= frame->w && r.y + r.h <= frame->h; }

struct Channels {
    uint32_t r, g, b, a;
};
Channels channels(uint32_t s, bool abgr) {
    if (abgr) return {s & 0xff, (s >> 8) & 0xff, (s >> 16) & 0xff, s >> 24};
    return {(s >> 16) & 0xff, (s >> 8) & 0xff, s & 0xff, s >> 24};
}

// SDL's tinted blend (its generated blitters), the same for scaled and unscaled copies.
// Its transparent pixels leave the frame as it is and its opaque ones replace it, exactly so.
uint32_t blendTinted(Channels s, uint32_t d, SDL_Color mod) {
    uint32_t sa = s.a * mod.a / 255;
    if (sa == 0) return d;
    uint32_t sr = s.r * mod.r / 255, sg = s.g * mod.g / 255, sb = s.b * mod.b / 255;
    if (sa == 255) return 0xff000000 | (sr << 16) | (sg << 8) | sb;
    uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
    sr = sr * sa / 255, sg = sg * sa / 255, sb = sb * sa / 255;
    dr = sr + (255 - sa) * dr / 255;
    dg = sg + (255 - sa) * dg / 255;
    db = sb + (255 - sa) * db / 255;
    da = sa + (255 - sa) * da / 255;
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

// SDL's untinted unscaled blend from ABGR8888 onto ARGB8888 (an approximation by shifts).
uint32_t blendSwappedPlain(uint32_t s, uint32_t d) {
    uint32_t alpha = s >> 24;
    if (!alpha) return d;
    uint32_t s1 = s & 0xff00ff;
    s1 = (s1 >> 16) | (s1 << 16);
    s &= 0xff00;
    if (alpha == 255) return 0xff000000 | s | s1;
    uint32_t dalpha = d >> 24;
    uint32_t d1 = d & 0xff00ff;
    d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
    d &= 0xff00;
    d = (d + ((s - d) * alpha >> 8)) & 0xff00;
    dalpha = alpha + (dalpha * (alpha ^ 0xff) >> 8);
    return d1 | d | (dalpha << 24);
}

// Calls blend(source pixel, frame pixel) for every pixel of `out`, sampling the source as SDL's
// nearest scaling does from `dst`'s corner: 16.16 steps starting half a step in.
template <class Blend>
void eachSample(const uint8_t* srcCorner, int pitch, SDL_Rect dst, uint32_t incx, uint32_t incy, SDL_Surface* frame,
                SDL_Rect out, Blend blend) {
    thread_local std::vector<uint32_t> columns;
    columns.resize(static_cast<size_t>(out.w));
    uint32_t posx = incx / 2 + static_cast<uint32_t>(out.x - dst.x) * incx;
    for (uint32_t& col : columns) col = posx >> 16, posx += incx;
    for (int y = out.y; y < out.y + out.h; ++y) {
        uint32_t posy = incy / 2 + static_cast<uint32_t>(y - dst.y) * incy;
        const auto* srow = reinterpret_cast<const uint32_t*>(srcCorner + static_cast<ptrdiff_t>(posy >> 16) * pitch);
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + static_cast<ptrdiff_t>(y) * frame->pitch) + out.x;
        for (uint32_t col : columns) *drow = blend(srow[col], *drow), ++drow;
    }
}

// Partly outside the frame SDL first scales the whole picture into a surface of its own, plainly,
// and then copies that onto the frame unscaled under the clip, tinted and blended.
void copyOffFrame(const ScaledCopy& c, SDL_Surface* frame, SDL_Rect region) {
    SDL_Rect whole{0, 0, frame->w, frame->h}, clip, shown, out;
    if (!SDL_IntersectRect(&c.clip, &whole, &clip) || !SDL_IntersectRect(&c.dst, &clip, &shown) ||
        !SDL_IntersectRect(&shown, &region, &out))
        return;
    const uint32_t incx = (static_cast<uint32_t>(c.w) << 16) / static_cast<uint32_t>(c.dst.w);
    const uint32_t incy = (static_cast<uint32_t>(c.h) << 16) / static_cast<uint32_t>(c.dst.h);
    const auto* corner = static_cast<const uint8_t*>(c.pixels);
    if ((c.mod.r & c.mod.g & c.mod.b & c.mod.a) != 255)
        eachSample(corner, c.pitch, c.dst, incx, incy, frame, out,
                   [&](uint32_t s, uint32_t d) { return blendTinted(channels(s, true), d, c.mod); });
    else
        eachSample(corner, c.pitch, c.dst, incx, incy, frame, out, blendSwappedPlain);
}

}  // namespace

bool canCopyExactly(Uint32 format, SDL_Rect dst, const SDL_Surface* frame) {
    if (format == SDL_PIXELFORMAT_ABGR8888) return true;
    return format == SDL_PIXELFORMAT_ARGB8888 && inside(dst, frame);
}

void copyScaledWithin(const ScaledCopy& c, SDL_Surface* frame, SDL_Rect region) {
    if (c.w <= 0 || c.h <= 0 || c.dst.w <= 0 || c.dst.h <= 0) return;
    if (!inside(c.dst, frame)) return copyOffFrame(c, frame, region);
    // The source and target rectangles SDL settles on for a copy under its clip, in its arithmetic.
    SDL_Rect clip;
    SDL_Rect whole{0, 0, frame->w, frame->h};
    if (!SDL_IntersectRect(&c.clip, &whole, &clip)) return;
    double sw = static_cast<double>(c.dst.w) / c.w, sh = static_cast<double>(c.dst.h) / c.h;
    double dx0 = c.dst.x - clip.x, dy0 = c.dst.y - clip.y;
    double dx1 = dx0 + c.dst.w, dy1 = dy0 + c.dst.h;
    double sx0 = 0, sy0 = 0, sx1 = c.w, sy1 = c.h;
    if (dx0 < 0) sx0 -= dx0 / sw, dx0 = 0;
    if (dx1 > clip.w) sx1 -= (dx1 - clip.w) / sw, dx1 = clip.w;
    if (dy0 < 0) sy0 -= dy0 / sh, dy0 = 0;
    if (dy1 > clip.h) sy1 -= (dy1 - clip.h) / sh, dy1 = clip.h;
    dx0 += clip.x, dx1 += clip.x, dy0 += clip.y, dy1 += clip.y;
    SDL_Rect src{static_cast<int>(std::round(sx0)), static_cast<int>(std::round(sy0)),
                 static_cast<int>(std::round(sx1 - sx0)), static_cast<int>(std::round(sy1 - sy0))};
    SDL_Rect dst{static_cast<int>(std::round(dx0)), static_cast<int>(std::round(dy0)),
                 static_cast<int>(std::round(dx1 - dx0)), static_cast<int>(std::round(dy1 - dy0))};
    SDL_Rect srcWhole{0, 0, c.w, c.h};
    SDL_IntersectRect(&srcWhole, &src, &src);
    SDL_IntersectRect(&clip, &dst, &dst);
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;

    SDL_Rect out;
    if (!SDL_IntersectRect(&dst, &region, &out)) return;
    // Sample positions in 16.16 fixed point from the start of the settled rectangles.
    const uint32_t incx = (static_cast<uint32_t>(src.w) << 16) / static_cast<uint32_t>(dst.w);
    const uint32_t incy = (static_cast<uint32_t>(src.h) << 16) / static_cast<uint32_t>(dst.h);
    const bool abgr = c.format == SDL_PIXELFORMAT_ABGR8888;
    const auto* corner = static_cast<const uint8_t*>(c.pixels) + static_cast<ptrdiff_t>(src.y) * c.pitch + src.x * 4;
    eachSample(corner, c.pitch, dst, incx, incy, frame, out,
               [&](uint32_t s, uint32_t d) { return blendTinted(channels(s, abgr), d, c.mod); });
}
