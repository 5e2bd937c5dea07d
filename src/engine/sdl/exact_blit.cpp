#include "engine/sdl/exact_blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

// The far edges are exclusive, so a rectangle ending exactly at the frame's width or height still
// counts as inside.
bool inside(SDL_Rect r, const SDL_Surface* frame) { return r.x >= 0 && r.y >= 0 && r.x + r.w <= frame->w && r.y + r.h <= frame->h; }

struct Channels {
    uint32_t r, g, b, a;
};
// Both formats keep alpha in the top byte; only red and blue trade places.
Channels channels(uint32_t s, bool abgr) {
    if (abgr) return {s & 0xff, (s >> 8) & 0xff, (s >> 16) & 0xff, s >> 24};
    return {(s >> 16) & 0xff, (s >> 8) & 0xff, s & 0xff, s >> 24};
}

// SDL's tinted blend (its generated blitters), the same for scaled and unscaled copies.
// Its transparent pixels leave the frame as it is and its opaque ones replace it, exactly so.
uint32_t blendTinted(Channels s, uint32_t d, SDL_Color mod) {
    // Divisions by 255 drop the remainder: alpha 200 with a mod of 128 gives 25600 / 255 = 100.
    uint32_t sa = s.a * mod.a / 255;
    if (sa == 0) return d;
    uint32_t sr = s.r * mod.r / 255, sg = s.g * mod.g / 255, sb = s.b * mod.b / 255;
    if (sa == 255) return 0xff000000 | (sr << 16) | (sg << 8) | sb;
    uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
    // Source and frame shares are divided separately, which can lose one step: channel 100 over
    // 100 at alpha 100 gives 39 + 60 = 99. Merging the two divisions would give 100 and break the
    // match.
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
    // Swapping the halves puts red in bits 16 to 23 and blue in the low byte, the frame's order;
    // green already sits in place.
    s1 = (s1 >> 16) | (s1 << 16);
    s &= 0xff00;
    if (alpha == 255) return 0xff000000 | s | s1;
    uint32_t dalpha = d >> 24;
    uint32_t d1 = d & 0xff00ff;
    // One multiply blends red and blue together. A negative difference wraps, and adding d1 brings
    // it back: 0 over 10 at alpha 128 is -5 + 10 = 5. The mask clears the fraction bits left
    // between the channels.
    d1 = (d1 + ((s1 - d1) * alpha >> 8)) & 0xff00ff;
    d &= 0xff00;
    d = (d + ((s - d) * alpha >> 8)) & 0xff00;
    // Alpha 128 over an opaque pixel gives 128 + (255 * 127 >> 8) = 254, so the frame's alpha can
    // drop below 255 here.
    dalpha = alpha + (dalpha * (alpha ^ 0xff) >> 8);
    return d1 | d | (dalpha << 24);
}

// Calls blend(source pixel, frame pixel) for every pixel of `out`, sampling the source as SDL's
// nearest scaling does from `dst`'s corner: 16.16 steps starting half a step in. A mirrored copy
// (`mirrorLast` not negative) reads column mirrorLast - n where the plain one reads column n.
template <class Blend>
void eachSample(const uint8_t* srcCorner, int pitch, SDL_Rect dst, uint32_t incx, uint32_t incy, SDL_Surface* frame,
                SDL_Rect out, Blend blend, int mirrorLast = -1) {
    thread_local std::vector<uint32_t> columns;
    columns.resize(static_cast<size_t>(out.w));
    uint32_t posx = incx / 2 + static_cast<uint32_t>(out.x - dst.x) * incx;
    for (uint32_t& col : columns) col = posx >> 16, posx += incx;
    if (mirrorLast >= 0)
        for (uint32_t& col : columns) col = static_cast<uint32_t>(mirrorLast) - col;
    for (int y = out.y; y < out.y + out.h; ++y) {
        uint32_t posy = incy / 2 + static_cast<uint32_t>(y - dst.y) * incy;
        const auto* srow = reinterpret_cast<const uint32_t*>(srcCorner + static_cast<ptrdiff_t>(posy >> 16) * pitch);
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + static_cast<ptrdiff_t>(y) * frame->pitch) + out.x;
        for (uint32_t col : columns) *drow = blend(srow[col], *drow), ++drow;
    }
}

#if defined(__x86_64__) && defined(__MMX__)
// SDL's per-pixel alpha blend of ARGB8888 onto ARGB8888, untinted, on x86-64 (its MMX blitter):
// each channel scaled by shifts, the source's alpha kept whole.
uint32_t blendPlainMmx(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
        uint32_t v = ((sc * (shift == 24 ? 0xff : a)) >> 8) + ((dc * (255 - a)) >> 8);
        out |= std::min(v, 255u) << shift;
    }
    return out;
}
constexpr bool kKnownBlend = true;
#else
uint32_t blendPlainMmx(uint32_t, uint32_t d) { return d; }
constexpr bool kKnownBlend = false;
#endif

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
    const int mirrorLast = c.mirrored ? c.w - 1 : -1;
    if ((c.mod.r & c.mod.g & c.mod.b & c.mod.a) != 255)
        eachSample(
            corner, c.pitch, c.dst, incx, incy, frame, out,
            [&](uint32_t s, uint32_t d) { return blendTinted(channels(s, true), d, c.mod); }, mirrorLast);
    else
        eachSample(corner, c.pitch, c.dst, incx, incy, frame, out, blendSwappedPlain, mirrorLast);
}

}  // namespace

// ABGR8888 has a blend for both cases; untinted ARGB8888 depends on the blend that only some
// builds have.
bool canCopyUnscaled(Uint32 format, SDL_Color mod) {
    bool tinted = (mod.r & mod.g & mod.b & mod.a) != 255;
    return format == SDL_PIXELFORMAT_ABGR8888 || (format == SDL_PIXELFORMAT_ARGB8888 && (tinted || kKnownBlend));
}

// Reads the source pixel for pixel from dst's corner without looking at c.w or c.h, so dst must be
// no larger than the picture.
void copyUnscaledWithin(const ScaledCopy& c, SDL_Surface* frame, SDL_Rect region) {
    SDL_Rect whole{0, 0, frame->w, frame->h}, clip, shown, out;
    if (!SDL_IntersectRect(&c.clip, &whole, &clip) || !SDL_IntersectRect(&c.dst, &clip, &shown) ||
        !SDL_IntersectRect(&shown, &region, &out))
        return;
    const bool abgr = c.format == SDL_PIXELFORMAT_ABGR8888;
    const bool tinted = (c.mod.r & c.mod.g & c.mod.b & c.mod.a) != 255;
    for (int y = out.y; y < out.y + out.h; ++y) {
        const auto* srow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(c.pixels) +
                                                             static_cast<ptrdiff_t>(y - c.dst.y) * c.pitch) + (out.x - c.dst.x);
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) + static_cast<ptrdiff_t>(y) * frame->pitch) + out.x;
        for (int x = 0; x < out.w; ++x) {
            uint32_t sp = srow[x];
            drow[x] = tinted ? blendTinted(channels(sp, abgr), drow[x], c.mod)
                             : (abgr ? blendSwappedPlain(sp, drow[x]) : blendPlainMmx(sp, drow[x]));
        }
    }
}

// copyOffFrame reads ABGR pixels only, so ARGB8888 is accepted just when dst lies wholly in the
// frame.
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
    // Mirrored, the settled source is of the picture turned over: its column n is the picture's w - 1 - n.
    const auto* row = static_cast<const uint8_t*>(c.pixels) + static_cast<ptrdiff_t>(src.y) * c.pitch;
    const auto* corner = c.mirrored ? row : row + src.x * 4;
    eachSample(
        corner, c.pitch, dst, incx, incy, frame, out,
        [&](uint32_t s, uint32_t d) { return blendTinted(channels(s, abgr), d, c.mod); }, c.mirrored ? c.w - 1 - src.x : -1);
}

namespace {

// SDL's software renderer reads a pair of triangles with two corners in common as one rectangle
// when they make one; it then fills that rectangle with another blend. Its test, on positions as given.
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
    return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

// Compares each triangle with the one just before it and stops at the first pair that makes a
// rectangle.
bool readAsRectangle(const std::vector<SDL_Vertex>& v) {
    int prev[3] = {-1, -1, -1};
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        int k[3];
        for (int j = 0; j < 3; ++j) {
            // A corner equal to one of the previous triangle's takes over that corner's index, so
            // shared corners can then be found by comparing indices.
            k[j] = static_cast<int>(i) + j;
            if (prev[0] != -1)
                for (int p : prev)
                    if (sameVertex(v[static_cast<size_t>(p)], v[i + static_cast<size_t>(j)])) {
                        k[j] = p;
                        break;
                    }
        }
        if (prev[0] == -1) {
            std::copy(k, k + 3, prev);
            continue;
        }
        int common = 0;
        for (int p : prev) common += (p == k[0] || p == k[1] || p == k[2]);
        if (common == 2) {
            auto X = [&](int n) { return v[static_cast<size_t>(n)].position.x; };
            auto Y = [&](int n) { return v[static_cast<size_t>(n)].position.y; };
            int a, b, c, c2;
            // a becomes the corner with the least x and y and b the one with the greatest, if the
            // triangle has such corners; c and c2 are the remaining corners of the two triangles.
            if (X(k[0]) <= X(k[1]) && Y(k[0]) <= Y(k[1])) a = (X(k[0]) <= X(k[2]) && Y(k[0]) <= Y(k[2])) ? k[0] : k[2];
            else a = (X(k[1]) <= X(k[2]) && Y(k[1]) <= Y(k[2])) ? k[1] : k[2];
            if (X(k[0]) >= X(k[1]) && Y(k[0]) >= Y(k[1])) b = (X(k[0]) >= X(k[2]) && Y(k[0]) >= Y(k[2])) ? k[0] : k[2];
            else b = (X(k[1]) >= X(k[2]) && Y(k[1]) >= Y(k[2])) ? k[1] : k[2];
            c = (k[0] != a && k[0] != b) ? k[0] : (k[1] != a && k[1] != b) ? k[1] : k[2];
            c2 = (prev[0] != a && prev[0] != b) ? prev[0] : (prev[1] != a && prev[1] != b) ? prev[1] : prev[2];
            // The third corner must share one coordinate with a and the other with b. With a (0,0)
            // and b (10,5), the corners (10,0) and (0,5) both pass, and the pair is a rectangle.
            auto right = [&](int third) {
                return (X(a) == X(third) && Y(b) == Y(third)) || (Y(a) == Y(third) && X(b) == X(third));
            };
            if (right(c) && right(c2)) return true;
        }
        std::copy(k, k + 3, prev);
    }
    return false;
}

// Twice the signed area of a, b and the point. With y pointing down, it is positive when the three
// run clockwise.
int cross(SDL_Point a, SDL_Point b, int cx, int cy) { return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x); }

// Tells which triangle owns pixels lying exactly on an edge. Neighbours with the same winding run
// a shared edge in opposite directions, so only one of them claims it and no pixel is blended
// twice.
bool topLeft(SDL_Point a, SDL_Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// C++ division rounds toward zero, so a negative inexact quotient is lowered by one: -7 / 2 gives
// -4.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Narrows [lo, hi) to the x where w + x * step >= 0: the pixels on the inner side of one edge.
void insideEdge(int64_t w, int64_t step, int& lo, int& hi) {
    if (step == 0) {
        if (w < 0) hi = lo;
        return;
    }
    // With w -5 and step 4 the first x inside is 2, as -5 + 8 = 3. With w 5 and step -4 the last
    // is 1, so hi becomes 2.
    if (step > 0) lo = static_cast<int>(std::max<int64_t>(lo, -floorDiv(w, step)));
    else hi = static_cast<int>(std::min<int64_t>(hi, floorDiv(w, -step) + 1));
}

// blendPlainMmx with one colour for a whole run of pixels.
void blendRun(uint32_t* row, int n, uint32_t colour) {
    const uint32_t a = colour >> 24;
    if (a == 255) {
        std::fill(row, row + n, colour);
        return;
    }
    // The source's share is the same for the whole run and is computed once. Alpha, channel 3, is
    // scaled by 255 instead of by itself.
    uint32_t part[4];
    for (int c = 0; c < 4; ++c) part[c] = (((colour >> (8 * c)) & 0xff) * (c == 3 ? 0xff : a)) >> 8;
    const uint32_t keep = 255 - a;
    for (int x = 0; x < n; ++x) {
        const uint32_t d = row[x];
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= std::min(part[c] + ((((d >> (8 * c)) & 0xff) * keep) >> 8), 255u) << (8 * c);
        row[x] = out;
    }
}


}  // namespace

// fillWithin takes its colour from the first vertex alone, so all vertices must agree in colour.
bool canFillExactly(const std::vector<SDL_Vertex>& tris) {
    if (!kKnownBlend || tris.empty() || tris.size() % 3 != 0) return false;
    for (const SDL_Vertex& v : tris)
        if (std::memcmp(&v.color, &tris[0].color, sizeof v.color) != 0) return false;
    return !readAsRectangle(tris);
}

// False means the fill was refused and nothing was drawn; true also covers fills that turn out to
// have no visible pixels.
bool fillWithin(const std::vector<SDL_Vertex>& tris, SDL_Rect clip, SDL_Surface* frame, SDL_Rect region) {
    if (!canFillExactly(tris)) return false;
    const SDL_Color col = tris[0].color;
    if (col.a == 0) return true;
    const uint32_t colour = (static_cast<uint32_t>(col.a) << 24) | (col.r << 16) | (col.g << 8) | col.b;
    SDL_Rect whole{0, 0, frame->w, frame->h}, limit;
    if (!SDL_IntersectRect(&clip, &whole, &limit) || !SDL_IntersectRect(&limit, &region, &limit)) return true;
    for (size_t i = 0; i < tris.size(); i += 3) {
        // As SDL takes them: whole pixels, in fixed point with one fraction bit.
        SDL_Point d[3];
        for (int j = 0; j < 3; ++j)
            d[j] = {static_cast<int>(tris[i + static_cast<size_t>(j)].position.x) << 1,
                    static_cast<int>(tris[i + static_cast<size_t>(j)].position.y) << 1};
        int area = cross(d[0], d[1], d[2].x, d[2].y);
        // Corners that fall on one line after truncation enclose nothing and have no winding.
        if (area == 0) continue;
        int minx = std::min({d[0].x, d[1].x, d[2].x}), maxx = std::max({d[0].x, d[1].x, d[2].x});
        int miny = std::min({d[0].y, d[1].y, d[2].y}), maxy = std::max({d[0].y, d[1].y, d[2].y});
        // The far edge is left out: corners from x 10 to 20 give columns 10 to 19.
        SDL_Rect box{minx >> 1, miny >> 1, (maxx - minx) >> 1, (maxy - miny) >> 1};
        SDL_Rect r;
        if (!SDL_IntersectRect(&box, &limit, &r)) continue;
        bool clockwise = area > 0;
        int sgn = clockwise ? 1 : -1;
        // Change of each edge function for one pixel to the right; the next line has the change
        // for one row down. A pixel is two fixed-point units, hence the shift, and sgn makes the
        // inner side positive for either winding.
        int d2d1y = sgn * ((d[1].y - d[2].y) << 1), d0d2y = sgn * ((d[2].y - d[0].y) << 1), d1d0y = sgn * ((d[0].y - d[1].y) << 1);
        int d1d2x = sgn * ((d[2].x - d[1].x) << 1), d2d0x = sgn * ((d[0].x - d[2].x) << 1), d0d1x = sgn * ((d[1].x - d[0].x) << 1);
        // The odd value is the pixel's centre: pixel 10 becomes 21, which stands for 10.5.
        int px = (r.x << 1) + 1, py = (r.y << 1) + 1;
        int w0row = sgn * cross(d[1], d[2], px, py), w1row = sgn * cross(d[2], d[0], px, py), w2row = sgn * cross(d[0], d[1], px, py);
        // The values are whole numbers, so the -1 affects only pixels exactly on an edge: 0 turns
        // negative and the pixel is left to the neighbour.
        int b0 = topLeft(d[1], d[2], clockwise) ? 0 : -1, b1 = topLeft(d[2], d[0], clockwise) ? 0 : -1;
        int b2 = topLeft(d[0], d[1], clockwise) ? 0 : -1;
        for (int y = 0; y < r.h; ++y, w0row += d1d2x, w1row += d2d0x, w2row += d0d1x) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame->pixels) +
                                                    static_cast<ptrdiff_t>(r.y + y) * frame->pitch) + r.x;
            // The pixels inside all three edges make one run: found from the edge functions, not tested
            // one by one.
            int lo = 0, hi = r.w;
            insideEdge(int64_t{w0row} + b0, d2d1y, lo, hi);
            insideEdge(int64_t{w1row} + b1, d0d2y, lo, hi);
            insideEdge(int64_t{w2row} + b2, d1d0y, lo, hi);
            if (lo < hi) blendRun(row + lo, hi - lo, colour);
        }
    }
    return true;
}
