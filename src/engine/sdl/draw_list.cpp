/*
 * Reduces each draw to a pixel box and a 64-bit fingerprint, then compares two frames' lists to
 * find the rectangles that need drawing again. seal() has to run on an op before changedRegions()
 * sees it, because the comparison reads only the node, the signature and the bounds. Boxes of
 * draws that differ go through mergeRegions(), and an empty optional tells the caller to draw the
 * whole frame.
 */
#include "engine/sdl/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

// The running value is shifted back into itself, so the same fields mixed in another order give
// another hash.
void mix(uint64_t& h, uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }
void mixF(uint64_t& h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    mix(h, bits);
}

// Rounds outwards, then adds the spare pixel: x from 10.2 to 19.5 gives l = 9 and r = 21, a width
// of 12.
SDL_Rect around(float x0, float y0, float x1, float y1) {
    // A pixel to spare on each side: SDL truncates and rounds positions its own ways.
    int l = static_cast<int>(std::floor(x0)) - 1, t = static_cast<int>(std::floor(y0)) - 1;
    int r = static_cast<int>(std::ceil(x1)) + 1, b = static_cast<int>(std::ceil(y1)) + 1;
    return {l, t, r - l, b - t};
}

// Widened before multiplying, so the product is not computed in int.
int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect u;
    SDL_UnionRect(&a, &b, &u);
    return u;
}

}  // namespace

// Multiplying after each xor makes the order of bytes count. Reading them as unsigned char keeps
// bytes above 127 from being sign-extended over the upper bits.
uint64_t hashText(const std::string& s) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

// Bounds may be too large but must not be too small: a pixel touched outside them would stay
// stale. Whatever changes a draw's pixels has to be mixed into the signature, or the change goes
// unnoticed.
void seal(DrawOp& op, SDL_Rect frame) {
    SDL_Rect b;
    if (op.kind == DrawOp::Kind::Fill) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const SDL_Vertex& v : op.tris) {
            x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
            x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
        }
        b = op.tris.empty() ? SDL_Rect{0, 0, 0, 0} : around(x0, y0, x1, y1);
    } else if (op.kind == DrawOp::Kind::CopyEx && op.angle != 0) {
        // Turned about its centre point: the circle through its farthest corner holds it.
        float cx = op.dst.x + (op.hasCentre ? op.centre.x : op.dst.w * 0.5f);
        float cy = op.dst.y + (op.hasCentre ? op.centre.y : op.dst.h * 0.5f);
        // The pivot may lie off the middle, so the farther side counts on each axis. A 30 x 40
        // picture turned about its middle has rx = 15 and ry = 20, so r = 25 + 1 whatever the
        // angle.
        float rx = std::max(cx - op.dst.x, op.dst.x + op.dst.w - cx), ry = std::max(cy - op.dst.y, op.dst.y + op.dst.h - cy);
        float r = std::sqrt(rx * rx + ry * ry) + 1;
        b = around(cx - r, cy - r, cx + r, cy + r);
    } else {
        b = around(op.dst.x, op.dst.y, op.dst.x + op.dst.w, op.dst.y + op.dst.h);
    }
    // A clip that misses the frame leaves the limit empty, so the bounds become empty too and the
    // draw adds no region.
    SDL_Rect limit = frame;
    if (op.hasClip) SDL_IntersectRect(&frame, &op.clip, &limit);
    if (!SDL_IntersectRect(&b, &limit, &op.bounds)) op.bounds = {0, 0, 0, 0};

    uint64_t h = 1469598103934665603ULL;
    mix(h, static_cast<uint64_t>(op.kind));
    mix(h, op.content);
    // The address is mixed in beside the content hash because a new picture can sit at an old
    // texture's address.
    mix(h, reinterpret_cast<uintptr_t>(op.tex));
    mix(h, (static_cast<uint64_t>(op.mod.r) << 24) | (op.mod.g << 16) | (op.mod.b << 8) | op.mod.a);
    for (float f : {op.dst.x, op.dst.y, op.dst.w, op.dst.h, op.centre.x, op.centre.y}) mixF(h, f);
    mix(h, std::hash<double>{}(op.angle));
    // Each flag has its own bits: clip 0, centre 1, flip 2 and 3, mirrored 4.
    mix(h, (static_cast<uint64_t>(op.mirrored) << 4) | (static_cast<uint64_t>(op.flip) << 2) | (op.hasCentre << 1) | op.hasClip);
    if (op.hasClip)
        for (int v : {op.clip.x, op.clip.y, op.clip.w, op.clip.h}) mix(h, static_cast<uint32_t>(v));
    for (const SDL_Vertex& v : op.tris) {
        mixF(h, v.position.x);
        mixF(h, v.position.y);
        mix(h, (static_cast<uint64_t>(v.color.r) << 24) | (v.color.g << 16) | (v.color.b << 8) | v.color.a);
    }
    op.signature = h;
}

// `most` must be at least 1, since the second loop needs a pair to join.
std::vector<SDL_Rect> mergeRegions(std::vector<SDL_Rect> rects, size_t most) {
    // Two rectangles become one where that adds little area: a seam of redrawn pixels costs less
    // than another pass over every draw.
    const int64_t slack = 32 * 32;
    // Starts over after each merge, as the grown rectangle may now lie close to one already
    // passed. Each merge removes a rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j) {
                SDL_Rect u = unite(rects[i], rects[j]);
                // Two 10 x 10 squares with a gap of 10 join: 300 <= 200 + 1024. Two 100 x 100
                // squares with a gap of 100 stay apart: 30000 > 20000 + 1024.
                if (area(u) <= area(rects[i]) + area(rects[j]) + slack) {
                    rects[i] = u;
                    rects.erase(rects.begin() + static_cast<ptrdiff_t>(j));
                    merged = true;
                }
            }
    }
    // Still too many: join the pair whose union adds the least area, whatever it costs, until the
    // count fits.
    while (rects.size() > most) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                int64_t grow = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (grow < best) best = grow, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + static_cast<ptrdiff_t>(bj));
    }
    return rects;
}

std::optional<std::vector<SDL_Rect>> changedRegions(const std::vector<DrawOp>& before, const std::vector<DrawOp>& now,
                                                    SDL_Rect frame) {
    // A node may make several draws (a background and its copies in the margins): each is known by its
    // node and its place among that node's draws.
    std::unordered_map<const Node*, std::vector<size_t>> was;
    was.reserve(before.size());
    // Indexes are stored in draw order, so the nth entry is the node's nth draw. The node pointers
    // are only keys here and are not followed.
    for (size_t i = 0; i < before.size(); ++i) was[before[i].node].push_back(i);
    std::unordered_map<const Node*, size_t> seen;
    std::vector<bool> kept(before.size(), false);
    std::vector<SDL_Rect> changed;
    auto add = [&](const SDL_Rect& r) {
        if (r.w > 0 && r.h > 0) changed.push_back(r);
    };
    size_t lastKept = 0;
    bool anyKept = false;
    for (const DrawOp& op : now) {
        auto it = was.find(op.node);
        // Counts on even when the draw differs, so a node's later draws still meet their own
        // counterparts.
        const size_t nth = seen[op.node]++;
        if (it != was.end() && nth < it->second.size() && !kept[it->second[nth]] &&
            before[it->second[nth]].signature == op.signature) {
            // With A, B before and B, A now, B is kept at index 1, then A matches index 0, which
            // is lower, and the whole frame is drawn.
            const size_t i = it->second[nth];
            // The same draws must come in the same order, or what lies over what may change.
            if (anyKept && i < lastKept) return std::nullopt;
            kept[i] = true;
            lastKept = i;
            anyKept = true;
            continue;
        }
        add(op.bounds);
    }
    // What is left was removed or changed. Its old place needs redrawing to uncover what lay
    // beneath; a changed draw's new place was added above.
    for (size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) add(before[i].bounds);
    // Merging compares pairs again and again, so a long list would cost too much.
    if (changed.size() > 512) return std::nullopt;
    std::vector<SDL_Rect> regions = mergeRegions(std::move(changed), 6);
    int64_t total = 0;
    for (const SDL_Rect& r : regions) total += area(r);
    // Overlaps between regions count twice, as they are drawn twice. No changes at all gives an
    // empty list, not an empty optional.
    if (total * 2 > area(frame)) return std::nullopt;  // most of the frame: draw it whole
    return regions;
}
