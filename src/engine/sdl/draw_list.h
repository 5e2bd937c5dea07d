// A frame as a list of draws in order, and what must be drawn again when the next frame's list
// differs from the last one's: the places of the draws that changed (where they were and where they
// are), merged into a few rectangles. Outside those, the same draws in the same order leave the same
// pixels, so the last frame's pixels stand.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/node.h"

struct DrawOp {
    enum class Kind : uint8_t { Copy, CopyEx, Fill };
    Kind kind = Kind::Copy;
    const Node* node = nullptr;
    SDL_Texture* tex = nullptr;
    uint64_t content = 0;  // what the texture shows (a hash of its cache key or label content)
    SDL_Color mod{255, 255, 255, 255};
    SDL_FRect dst{};
    double angle = 0;  // clockwise, as SDL takes it
    SDL_FPoint centre{};
    bool hasCentre = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    bool mirrored = false;  // a Copy turned over left to right (a background's copy in a margin)
    std::vector<SDL_Vertex> tris;  // Fill
    bool hasClip = false;
    SDL_Rect clip{};
    // Filled by seal(): every pixel the draw may touch, and everything that decides those pixels.
    SDL_Rect bounds{};
    uint64_t signature = 0;
};

void seal(DrawOp& op, SDL_Rect frame);
uint64_t hashText(const std::string& s);

// Rectangles to draw again so that the frame equals `now` drawn whole, when the frame holds
// `before`; nothing when it is cheaper or necessary to draw the whole frame.
std::optional<std::vector<SDL_Rect>> changedRegions(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                                                    SDL_Rect frame);
// Merges rectangles that overlap or lie close, and then the nearest pairs, down to `most`.
std::vector<SDL_Rect> mergeRegions(std::vector<SDL_Rect> rects, size_t most);
