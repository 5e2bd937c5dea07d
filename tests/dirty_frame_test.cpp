// Frames drawn in parts: every frame the renderer draws by redrawing only what changed must equal,
// pixel for pixel, the same frame drawn whole by SDL's own draws. Played through real scenes with their animations, and
// through a small tree that moves, scales, turns, tints, types and clips on every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <random>

#include "engine/sdl/exact_blit.h"
#include "engine/sdl/sdl_renderer.h"
#include "scene_harness.h"

namespace {

// Rows of two frames of one size whose pixels differ.
int differingRows(const SDL_Surface* a, const SDL_Surface* b) {
    int differing = 0;
    for (int y = 0; y < a->h; ++y)
        differing += std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                                 static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<size_t>(a->w) * 4) != 0;
    return differing;
}

const std::filesystem::path kImages = std::filesystem::path(HOSHI_SOURCE_DIR) / "assets" / "images";

// Draws every frame twice, in parts and whole, and counts the frames that differ.
struct TwinRenderer : Renderer {
    SdlRenderer parts, whole;
    int frames = 0, framesInParts = 0, differing = 0;
    std::string firstDifference;

    TwinRenderer(int w, int h) : parts(kImages, w, h), whole(kImages, w, h) { whole.setReference(true); }
    void render(const Node* scene, const Node* overlay, const ScreenFit& fit) override {
        parts.render(scene, overlay, fit);
        whole.render(scene, overlay, fit);
        ++frames;
        if (parts.lastRegions() > 0) ++framesInParts;
        const SDL_Surface* a = parts.frame();
        const SDL_Surface* b = whole.frame();
        for (int y = 0; y < a->h; ++y) {
            const auto* ra = static_cast<const uint32_t*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch / 4;
            const auto* rb = static_cast<const uint32_t*>(b->pixels) + static_cast<ptrdiff_t>(y) * b->pitch / 4;
            if (std::memcmp(ra, rb, static_cast<size_t>(a->w) * 4) == 0) continue;
            if (differing++ == 0) {
                int x = 0;
                while (ra[x] == rb[x]) ++x;
                firstDifference = "frame " + std::to_string(frames) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
            break;
        }
    }
    bool savePNG(const std::filesystem::path& file) override { return parts.savePNG(file); }
    void sceneChanged() override {
        parts.sceneChanged();
        whole.sceneChanged();
    }
};

Node* add(Node& parent, NodeKind kind, const std::string& name) { return parent.addChild(std::make_unique<Node>(kind, name)); }

// A canvas's root, drawn on a 360x640 frame.
struct Tree {
    TwinRenderer twin{360, 640};
    ScreenFit fit = ScreenFit::forSafeArea(360, 640);
    Node root{NodeKind::Panel, "root"};
    Tree() { root.size = {640, 1136}; }
    void render() { twin.render(&root, nullptr, fit); }
};

void expectSame(const TwinRenderer& twin) {
    EXPECT_EQ(twin.differing, 0) << "first at " << twin.firstDifference;
    EXPECT_GT(twin.framesInParts, 0) << "no frame was drawn in parts";
}

struct Played : SceneHarness {
    TwinRenderer twin;
    explicit Played(int w = 360, int h = 640) : twin(w, h) {
        app.setFit(ScreenFit::forSafeArea(w, h));
        app.setRenderer(&twin);
    }
    void frames(int n) { run("frames " + std::to_string(n)); }
};

TEST(DirtyFrames, TitleAndTownWithTheMapAndAConversation) {
    Played p;
    p.app.loadScene("TitleScene");
    p.frames(150);
    p.app.loadScene("GameScene");
    p.frames(250);  // the day's opening
    p.press("MAP");
    p.frames(150);  // the map opens and its places pulse
    p.press("MAP_CLOSE");
    p.frames(40);
    p.press("HUMAN1");
    p.frames(110);  // a conversation page opens and types
    p.press("MESS_NEXT");
    p.frames(60);
    expectSame(p.twin);
}

// A tablet's shape: the backgrounds go on mirrored into the side margins, the fades and dims widen.
TEST(DirtyFrames, TheMarginsOfAWideScreen) {
    Played p(480, 640);
    p.app.loadScene("TitleScene");
    p.frames(150);
    p.app.loadScene("GameScene");
    p.frames(250);
    p.press("MAP");
    p.frames(100);
    p.press("MAP_CLOSE");
    p.frames(40);
    p.press("HUMAN1");
    p.frames(110);
    p.app.loadScene("EndingScene");
    p.frames(300);
    expectSame(p.twin);
}

TEST(DirtyFrames, TheEndingTypesAndTheFishSwim) {
    Played p;
    p.app.loadScene("EndingScene");
    for (int second = 0; second < 20; ++second) {
        p.frames(60);
        if (p.node("serifNextBtnObj").visible() && !p.app.tapsGuarded()) p.app.press("NEXT");
    }
    expectSame(p.twin);
}

// Every kind of draw, changing every frame: moved, scaled (a scaled copy), turned and flipped,
// tinted, a rounded rectangle, a typed label, children of a clipping panel, a picture partly off
// the frame, and a node that comes and goes.
TEST(DirtyFrames, EveryKindOfDrawMovingUnderAClip) {
    Tree tree;
    Node& root = tree.root;
    Node* bg = add(root, NodeKind::Image, "bg");
    bg->picture = "map/map_book.svg";
    bg->size = {600, 900};
    Node* mover = add(root, NodeKind::Image, "mover");
    mover->picture = "map/place_ring.svg";
    mover->size = {90, 90};
    Node* turner = add(root, NodeKind::Image, "turner");
    turner->picture = "ui/btn_next.svg";
    turner->size = {120, 80};
    turner->pos = {-150, 300};
    Node* box = add(root, NodeKind::Image, "box");
    box->fill = true;
    box->radius = 16;
    box->size = {200, 120};
    box->pos = {120, -300};
    Node* clip = add(root, NodeKind::Panel, "clip");
    clip->clip = true;
    clip->size = {300, 200};
    clip->pos = {0, -80};
    Node* inside = add(*clip, NodeKind::Image, "inside");
    inside->picture = "ui/btn_primary.svg";
    inside->size = {260, 90};
    Node* label = add(*clip, NodeKind::Text, "label");
    label->size = {280, 120};
    label->fontSize = 26;
    const std::string whole = "ほしふるまちの　よるのおはなし";
    label->wholeText = whole;
    Node* edge = add(root, NodeKind::Image, "edge");
    edge->picture = "ui/btn_close.svg";
    edge->size = {120, 120};

    for (int i = 0; i < 90; ++i) {
        float t = static_cast<float>(i);
        mover->pos = {-250 + 5.5f * t, 200 - 2.5f * t};
        mover->scale = {0.6f + 0.013f * t, 0.6f + 0.013f * t};
        turner->rotation = 4 * t;
        turner->scale.x = i % 30 < 15 ? 1 : -1;
        box->color = {0.2f + 0.008f * t, 0.5f, 0.9f - 0.006f * t, 0.5f + 0.005f * t};
        inside->pos = {-150 + 3.7f * t, 40 - 1.3f * t};  // through the clip's edges
        // A byte-exact prefix of whole characters (each kana is 3 bytes).
        label->text = whole.substr(0, std::min(whole.size(), static_cast<size_t>(i / 3) * 3));
        label->color.a = 0.4f + 0.006f * t;
        edge->pos = {300 + 0.5f * t, 540 + 0.3f * t};  // half off the frame's corner
        edge->shown = i % 20 < 14;
        tree.render();
    }
    expectSame(tree.twin);
}

// What an opaque rectangle drawn later hides is not drawn (nor made): pictures and a label under a
// black fade that covers the frame, and under smaller opaque panels placed on fractions of a pixel,
// while the fade clears and the panels move. Every frame equals the reference, which draws them all.
TEST(DirtyFrames, WhatAnOpaqueFillHidesIsLeftOut) {
    Tree tree;
    Node& root = tree.root;
    Node* bg = add(root, NodeKind::Image, "bg");
    bg->picture = "map/map_book.svg";
    bg->size = {640, 1136};
    Node* ring = add(root, NodeKind::Image, "ring");
    ring->picture = "title/title_bg.svg";  // a sky to its edges: any pixel of it left out shows
    ring->size = {45, 80};
    Node* label = add(root, NodeKind::Text, "label");
    label->size = {300, 60};
    label->fontSize = 26;
    label->text = "ほしふるまち";
    label->pos = {0, -200};
    // Unrounded, opaque: it hides the ring where it lies over it whole, and never the edges it half covers.
    Node* panel = add(root, NodeKind::Panel, "panel");
    panel->fill = true;
    panel->size = {56.3f, 87.7f};
    // Drawn after the panel, over it: never hidden by it.
    Node* over = add(root, NodeKind::Image, "over");
    over->picture = "title/title_bg.svg";
    over->size = {20, 30};
    // An opaque fill larger than its clipping parent hides only what lies inside the clip.
    Node* beside = add(root, NodeKind::Image, "beside");
    beside->picture = "title/title_bg.svg";
    beside->size = {60, 100};
    beside->pos = {180, 300};
    Node* clip = add(root, NodeKind::Panel, "clip");
    clip->clip = true;
    clip->size = {40, 40};
    clip->pos = {180, 300};
    Node* wide = add(*clip, NodeKind::Panel, "wide");
    wide->fill = true;
    wide->size = {300, 300};
    Node* fade = add(root, NodeKind::Image, "fade");
    fade->fill = true;
    fade->size = {660, 1180};  // past the frame's edges, as a scene's fade is laid out
    fade->color = {0, 0, 0, 1};

    tree.render();
    EXPECT_EQ(tree.twin.parts.pictureCache().size(), 0u) << "a picture the fade hides was made";
    for (int i = 0; i < 60; ++i) {
        float t = static_cast<float>(i);
        fade->color.a = std::max(0.0f, 1.0f - 0.05f * t);
        fade->shown = i < 40;
        ring->pos = {-60 + 0.37f * t, 20 - 0.29f * t};
        over->pos = ring->pos;
        panel->pos = {-58.6f + 0.67f * t, 21.2f - 0.53f * t};  // its left and top edges pass over the ring's
        tree.render();
    }
    expectSame(tree.twin);
}

// The copy that redraws parts of the software frame is SDL's own copy, pixel for pixel, wherever the
// picture lies, however it is tinted and clipped, scaled or at its own size.
TEST(DirtyFrames, PartCopyIsSdlsCopy) {
    struct Case {
        const char* what;
        Uint32 format;
        SDL_Rect dst;
        SDL_Color mod;
        bool clip;
    };
    const Case cases[] = {
        {"inside, enlarged", SDL_PIXELFORMAT_ABGR8888, {10, 12, 83, 61}, {255, 255, 255, 255}, false},
        {"inside, reduced, tinted", SDL_PIXELFORMAT_ABGR8888, {30, 5, 23, 17}, {200, 90, 255, 255}, false},
        {"inside, faded, clipped", SDL_PIXELFORMAT_ABGR8888, {4, 9, 97, 70}, {255, 255, 255, 140}, true},
        {"inside, other order", SDL_PIXELFORMAT_ARGB8888, {7, 3, 71, 90}, {120, 255, 40, 200}, true},
        {"off the left and top", SDL_PIXELFORMAT_ABGR8888, {-13, -7, 91, 64}, {255, 255, 255, 255}, false},
        {"off the right, tinted", SDL_PIXELFORMAT_ABGR8888, {60, 20, 77, 55}, {255, 128, 0, 255}, false},
        {"off the bottom, faded, clipped", SDL_PIXELFORMAT_ABGR8888, {15, 70, 66, 49}, {255, 255, 255, 99}, true},
        // At its own size, as labels are drawn.
        {"own size", SDL_PIXELFORMAT_ARGB8888, {20, 30, 37, 29}, {255, 255, 255, 255}, false},
        {"own size, tinted, off the left", SDL_PIXELFORMAT_ARGB8888, {-9, 40, 37, 29}, {90, 200, 255, 255}, false},
        {"own size, faded, clipped", SDL_PIXELFORMAT_ARGB8888, {30, 20, 37, 29}, {255, 255, 255, 77}, true},
        {"own size, other order, off the right", SDL_PIXELFORMAT_ABGR8888, {100, 10, 37, 29}, {255, 255, 255, 255}, false},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fw = 120, fh = 96, sw = 37, sh = 29;
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, c.format);
        for (SDL_Surface* s : {frame, src}) {
            auto* p = static_cast<uint32_t*>(s->pixels);
            for (int i = 0; i < s->pitch / 4 * s->h; ++i) p[i] = static_cast<uint32_t>(rng());
        }
        std::memcpy(mine->pixels, frame->pixels, static_cast<size_t>(frame->pitch) * fh);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
        SDL_Texture* tex = SDL_CreateTexture(r, c.format, SDL_TEXTUREACCESS_STREAMING, sw, sh);
        SDL_UpdateTexture(tex, nullptr, src->pixels, src->pitch);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, c.mod.r, c.mod.g, c.mod.b);
        SDL_SetTextureAlphaMod(tex, c.mod.a);
        SDL_Rect clip = c.clip ? SDL_Rect{9, 14, 71, 53} : SDL_Rect{0, 0, fw, fh};
        if (c.clip) SDL_RenderSetClipRect(r, &clip);
        SDL_FRect dst{static_cast<float>(c.dst.x), static_cast<float>(c.dst.y), static_cast<float>(c.dst.w),
                      static_cast<float>(c.dst.h)};
        SDL_RenderCopyF(r, tex, nullptr, &dst);
        SDL_RenderFlush(r);

        const bool unscaled = c.dst.w == sw && c.dst.h == sh;
        ASSERT_TRUE(unscaled ? canCopyUnscaled(c.format, c.mod) : canCopyExactly(c.format, c.dst, mine));
        ScaledCopy copy{src->pixels, src->pitch, c.format, sw, sh, c.dst, clip, c.mod};
        // Drawn in three bands, as a frame redrawn in parts would be.
        for (int y0 : {0, 31, 58}) {
            SDL_Rect band{0, y0, fw, y0 == 58 ? fh - 58 : (y0 == 0 ? 31 : 27)};
            if (unscaled) copyUnscaledWithin(copy, mine, band);
            else copyScaledWithin(copy, mine, band);
        }
        EXPECT_EQ(differingRows(frame, mine), 0) << "rows differ";
        SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(r);
        for (SDL_Surface* s : {frame, mine, src}) SDL_FreeSurface(s);
    }
}

// A fan of triangles from the centre over an outline, as rectangles are drawn.
std::vector<SDL_Vertex> fan(const std::vector<SDL_FPoint>& outline, SDL_FPoint centre, SDL_Color c) {
    std::vector<SDL_Vertex> tris;
    for (size_t i = 0; i < outline.size(); ++i)
        for (SDL_FPoint p : {centre, outline[i], outline[(i + 1) % outline.size()]}) tris.push_back({p, c, {0, 0}});
    return tris;
}

std::vector<SDL_FPoint> roundedOutline(float cx, float cy, float hw, float hh, float r, float turn) {
    std::vector<SDL_FPoint> out;
    const float corners[4][2] = {{hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}, {hw - r, -hh + r}};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i <= 8; ++i) {
            float a = (static_cast<float>(c) * 90.0f + 11.25f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            float x = corners[c][0] + r * std::cos(a), y = corners[c][1] + r * std::sin(a);
            out.push_back({cx + x * std::cos(turn) - y * std::sin(turn), cy + x * std::sin(turn) + y * std::cos(turn)});
        }
    return out;
}

// A filled shape drawn on the software frame is SDL's own fill, pixel for pixel; a pair of triangles
// SDL would take for a rectangle is left to SDL.
TEST(DirtyFrames, PartFillIsSdlsFill) {
    struct Case {
        const char* what;
        std::vector<SDL_Vertex> tris;
        bool clip;
    };
    const SDL_Color glass{40, 160, 220, 150}, solid{250, 200, 10, 255}, faint{255, 255, 255, 3};
    std::vector<Case> cases = {
        {"plain, translucent", fan({{10.3f, 8.9f}, {97.6f, 8.9f}, {97.6f, 70.2f}, {10.3f, 70.2f}}, {53.9f, 39.5f}, glass), false},
        {"rounded, opaque", fan(roundedOutline(60, 48, 45, 30, 12, 0), {60, 48}, solid), false},
        {"rounded, turned, clipped", fan(roundedOutline(58, 45, 40, 26, 9, 0.5f), {58, 45}, glass), true},
        {"off the frame, faint", fan(roundedOutline(110, 90, 35, 25, 10, 0.2f), {110, 90}, faint), false},
    };
    // And any shape, place, turn and colour: slivers, thin bars, edges through pixel centres.
    std::mt19937 shapes(5);
    auto between = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(shapes); };
    for (int i = 0; i < 40; ++i) {
        const Uint8 alpha = i % 4 == 0 ? 255 : static_cast<Uint8>(1 + shapes() % 254);
        const SDL_Color c{static_cast<Uint8>(shapes()), static_cast<Uint8>(shapes()), static_cast<Uint8>(shapes()), alpha};
        const float cx = between(-10, 130), cy = between(-10, 106), hw = between(0.5f, 60), hh = between(0.5f, 50);
        const float radius = i % 3 == 0 ? 0 : between(0, std::min(hw, hh)), turn = i % 5 == 0 ? 0 : between(-3.2f, 3.2f);
        const float snap = i % 7 == 0 ? 0.5f : 0;  // corners on half pixels
        cases.push_back({"random", fan(roundedOutline(std::round(cx) + snap, std::round(cy) + snap, hw, hh, radius, turn),
                                       {cx, cy}, c), i % 2 == 1});
    }
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fw = 120, fh = 96;
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* mine = SDL_CreateRGBSurfaceWithFormat(0, fw, fh, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* p = static_cast<uint32_t*>(frame->pixels);
        for (int i = 0; i < frame->pitch / 4 * fh; ++i) p[i] = static_cast<uint32_t>(rng());
        std::memcpy(mine->pixels, frame->pixels, static_cast<size_t>(frame->pitch) * fh);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_Rect clip = c.clip ? SDL_Rect{9, 14, 71, 53} : SDL_Rect{0, 0, fw, fh};
        if (c.clip) SDL_RenderSetClipRect(r, &clip);
        SDL_RenderGeometry(r, nullptr, c.tris.data(), static_cast<int>(c.tris.size()), nullptr, 0);
        SDL_RenderFlush(r);
        for (int y0 : {0, 40}) ASSERT_TRUE(fillWithin(c.tris, clip, mine, SDL_Rect{0, y0, fw, y0 ? fh - 40 : 40}));
        EXPECT_EQ(differingRows(frame, mine), 0) << "rows differ";
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(frame);
        SDL_FreeSurface(mine);
    }
    // Two halves of an upright rectangle cut along its diagonal: SDL fills a rectangle instead.
    const SDL_Vertex tl{{10, 10}, glass, {}}, tr{{50, 10}, glass, {}}, br{{50, 40}, glass, {}}, bl{{10, 40}, glass, {}};
    SDL_Surface* any = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(fillWithin({tl, tr, br, tl, br, bl}, {0, 0, 64, 64}, any, {0, 0, 64, 64}));
    SDL_FreeSurface(any);
}

}  // namespace
