// Draws on the software frame exactly as SDL's software renderer draws them, but writing only the
// pixels inside a region:
// - a scaled picture (nearest sample, SDL's integer tint and blend). SDL's own copy under a clip
//   rectangle rounds the clipped source and so samples differently from the unclipped copy: a frame
//   redrawn in parts would not match the frame drawn whole;
// - a filled shape of triangles in one colour. SDL fills each triangle into a zeroed surface of its
//   bounding box and blends that on; here the covered pixels are blended directly;
// - an unscaled copy (a label), with SDL's blend for its format and tint.
// Each is a pure function of the pixels it reads, so regions of one frame may be drawn at once.
#pragma once
#include <SDL.h>

#include <vector>

struct ScaledCopy {
    const void* pixels = nullptr;  // the source, ABGR8888 or ARGB8888
    int pitch = 0;
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_Rect dst{};                    // where SDL would draw it (whole pixels)
    SDL_Rect clip{};                   // the clip SDL would apply (the frame when none)
    SDL_Color mod{255, 255, 255, 255};  // tint and alpha
    bool mirrored = false;             // left and right swapped (a background going on into a margin)
};

// The formats whose pixels the exact draws read.
inline bool exactCopyFormat(Uint32 format) { return format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_ARGB8888; }
// Whether a copy from this source can be made here: any of the two formats inside the frame, ABGR8888
// (what SVG pictures are) partly outside it.
bool canCopyExactly(Uint32 format, SDL_Rect dst, const SDL_Surface* frame);
// Draws onto an ARGB8888 frame the pixels of `copy` that fall inside `region`.
void copyScaledWithin(const ScaledCopy& copy, SDL_Surface* frame, SDL_Rect region);
// The same for a copy at the source's own size (dst.w == w, dst.h == h), anywhere.
bool canCopyUnscaled(Uint32 format, SDL_Color mod);
void copyUnscaledWithin(const ScaledCopy& copy, SDL_Surface* frame, SDL_Rect region);

// A shape of triangles in one colour (as given to SDL_RenderGeometry with no texture) under `clip`:
// false, drawing nothing, where SDL would draw it another way (two triangles it takes for a
// rectangle, several colours) or where its blend on this machine is not known here.
bool canFillExactly(const std::vector<SDL_Vertex>& tris);
bool fillWithin(const std::vector<SDL_Vertex>& tris, SDL_Rect clip, SDL_Surface* frame, SDL_Rect region);
