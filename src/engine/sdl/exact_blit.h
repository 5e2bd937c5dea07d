// A scaled picture copied onto the software frame exactly as SDL's software renderer copies it
// (nearest sample, its integer tint and blend), but writing only the pixels inside a region.
// SDL's own copy under a clip rectangle rounds the clipped source and so samples differently from
// the unclipped copy: a frame redrawn in parts would not match the frame drawn whole.
#pragma once
#include <SDL.h>

struct ScaledCopy {
    const void* pixels = nullptr;  // the source, ABGR8888 or ARGB8888
    int pitch = 0;
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_Rect dst{};                    // where SDL would draw it (whole pixels)
    SDL_Rect clip{};                   // the clip SDL would apply (the frame when none)
    SDL_Color mod{255, 255, 255, 255};  // tint and alpha
};

// Whether a copy from this source can be made here: any of the two formats inside the frame, ABGR8888
// (what SVG pictures are) partly outside it.
bool canCopyExactly(Uint32 format, SDL_Rect dst, const SDL_Surface* frame);
// Draws onto an ARGB8888 frame the pixels of `copy` that fall inside `region`.
void copyScaledWithin(const ScaledCopy& copy, SDL_Surface* frame, SDL_Rect region);
