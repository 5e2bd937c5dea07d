#include "engine/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

#include "engine/sdl/exact_blit.h"
#include "engine/sdl/label_layout.h"
#include "engine/sdl/pixel_memory.h"
#include "engine/sdl/parallel.h"
#include "engine/sdl/png_writer.h"

namespace {

Uint8 to8(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Rasterise pictures at sizes in steps of a quarter octave, so a scale tween does not re-rasterise
// every frame and the cache stays small.
int quantise(float px) {
    if (px <= 8) return 8;
    float q = std::exp2(std::ceil(std::log2(px) * 4.0f) / 4.0f);
    return static_cast<int>(std::ceil(q));
}

SDL_Rect intersect(SDL_Rect a, SDL_Rect b) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&a, &b, &r)) r = {0, 0, 0, 0};
    return r;
}

// Markup colours cannot be tinted: such a label keeps its colours in its texture.
bool tintable(const Node& n) { return n.text.find("<color=") == std::string::npos; }

size_t megabytes(const nlohmann::json& settings, const char* key, size_t fallback) {
    auto it = settings.find(key);
    if (it == settings.end() || !it->is_number() || it->get<double>() < 0) return fallback;
    return static_cast<size_t>(it->get<double>() * 1024 * 1024);
}

}  // namespace

CacheBudgets CacheBudgets::fromSettings(const nlohmann::json& settings, int frameW, int frameH) {
    CacheBudgets b;
    double area = std::max(0.1, static_cast<double>(frameW) * frameH / (1080.0 * 1920.0));
    b.pictureBytes = static_cast<size_t>(static_cast<double>(megabytes(settings, "PICTURE_CACHE_MB", b.pictureBytes)) * area);
    b.textBytes = static_cast<size_t>(static_cast<double>(megabytes(settings, "TEXT_CACHE_MB", b.textBytes)) * area);
    b.diskBytes = megabytes(settings, "RASTER_DISK_CACHE_MB", b.diskBytes);
    return b;
}

SdlRenderer::SdlRenderer(std::filesystem::path imagesDir, int width, int height, SDL_Window* shownIn)
    : shownIn_(shownIn), store_(std::move(imagesDir)), pictures_(CacheBudgets{}.pictureBytes),
      texts_(CacheBudgets{}.textBytes) {
    PixelMemory::install();
    // On X11 the window's surface is shared memory the server reads: no GPU renderer (with a software
    // GL, a tenth of a second to start and a hundred megabytes) stands between the frame and the window.
    if (shownIn_ && SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's surface is fresh shared memory: its pages are taken (a fault each) on a thread of
    // their own while the first frame is made, not by the first copy into it.
#ifndef HOSHI_NO_THREADS
    if (SDL_Surface* screen = shownIn_ ? SDL_GetWindowSurface(shownIn_) : nullptr)
        screenPages_ = std::thread([screen] {
            std::memset(screen->pixels, 0, static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->h));
        });
#endif
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!renderer_) {
        std::cerr << "hoshifuru: cannot make a " << width << "x" << height << " frame: " << SDL_GetError() << "\n";
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::SdlRenderer(std::filesystem::path imagesDir, SDL_Window* window)
    : store_(std::move(imagesDir)), pictures_(CacheBudgets{}.pictureBytes), texts_(CacheBudgets{}.textBytes) {
    PixelMemory::install();
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    if (screenPages_.joinable()) screenPages_.join();
    pictures_.clear();
    texts_.clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setBudgets(const CacheBudgets& budgets) {
    pictures_.setBudget(budgets.pictureBytes);
    texts_.setBudget(budgets.textBytes);
}

void SdlRenderer::setCacheDir(const std::filesystem::path& dir, uint64_t diskBytes) {
    disk_ = std::make_unique<RasterDiskCache>(dir / "raster-cache", diskBytes);
    store_.setDiskCache(disk_.get());
    fonts_.setAnswerFile(dir / kFacesAnswerFile);
}

void SdlRenderer::resize(int width, int height) {
    if (!surface_) return;  // a browser's renderer follows its canvas
    if (screenPages_.joinable()) screenPages_.join();  // the window's surface is about to be remade
    pictures_.clear();
    texts_.clear();
    labelContent_.clear();
    wholeNext_ = true;
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    else std::cerr << "hoshifuru: cannot make a " << width << "x" << height << " frame: " << SDL_GetError() << "\n";
    unshown_.clear();
    unshownWhole_ = true;
    shownOnce_ = false;
    if (ahead_) ahead_->clear();
    aheadPending_ = ahead_ != nullptr;
}

void SdlRenderer::setMakeAhead(bool on) {
#if defined(HOSHI_NO_THREADS) && !defined(IMG_HAS_SVG_SLICES)
    (void)on;  // no thread to make them on, and no way to make them between frames
#else
#ifdef HOSHI_NO_THREADS
    constexpr int kThreads = 0;  // made between frames by the frames' own thread (makeAheadUntil)
#else
    constexpr int kThreads = 3;
#endif
    if (on && !ahead_) ahead_ = std::make_unique<RasterAhead>(store_, kThreads);
    if (!on) ahead_.reset();
    aheadPending_ = on;
#endif
}

bool SdlRenderer::makeAheadUntil(RasterAhead::Clock::time_point until) { return ahead_ && ahead_->makeUntil(until); }

void SdlRenderer::sceneChanged() {
    ++scene_;
    pictures_.setScene(scene_);
    texts_.setScene(scene_);
    labelContent_.clear();  // label nodes of the old scene are gone; their addresses may come back
    wholeNext_ = true;
    releasePending_ = true;
    keepLabels_ = true;
    framesHiding_ = 0;
    if (ahead_) ahead_->clear();  // the old scene's windows will not open now
    aheadPending_ = ahead_ != nullptr;
    PixelMemory::releaseScratch();
}

void SdlRenderer::render(const Node* scene, const Node* overlay, const ScreenFit& fit) {
    if (!renderer_) return;
    if (disk_) disk_->freeWritten();  // rasters and labels kept on disk since the last frame
    ++frameCount_;
    // First the pictures this frame lacks, made together; then the frame's draws, in order.
    gathering_ = true;
    wanted_.clear();
    wantedKeys_.clear();
    wantedAt_.clear();
    covers_.clear();
    drawTree(scene, overlay, fit);
    // A picture hidden wherever it is drawn is made later: ahead, where there are threads for it.
    std::vector<PictureStore::Request> hidden = hiddenWanted();
    if (ahead_ && !hidden.empty()) ahead_->want(hidden, true);
    auto setLabels = [&] {
        settingLabels_ = true;
        drawTree(scene, overlay, fit);
        settingLabels_ = false;
    };
    held_ = false;
    if (!wanted_.empty()) {
        if (!ahead_) {
            makeTextures(wanted_, setLabels);
        } else if (!texturesFromAhead(setLabels)) {
            gathering_ = false;
            held_ = true;  // the last frame stands
            return;
        }
    }
    gathering_ = false;
    ops_.clear();
    hidSome_ = false;
    drawTree(scene, overlay, fit);

    SDL_Rect frame{0, 0, fit.widthPx, fit.heightPx};
    for (DrawOp& op : ops_) seal(op, frame);
    // Only our own frame keeps its pixels from one frame to the next; a browser's canvas is drawn whole.
    const bool keeps = surface_ != nullptr;
    std::optional<std::vector<SDL_Rect>> regions;
    if (keeps && !wholeNext_ && !reference_ && SDL_RectEquals(&frame, &lastFrame_))
        regions = changedRegions(lastOps_, ops_, frame);
    if (regions) {
        // Only the places that changed: each cleared, then every draw that reaches it, clipped to it.
        for (const SDL_Rect& r : *regions) drawArea(r, true);
    } else {
        drawArea(frame, false);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (shownIn_ && regions) unshown_.insert(unshown_.end(), regions->begin(), regions->end());
    else if (shownIn_) unshownWhole_ = true;
    lastOps_.swap(ops_);
    lastFrame_ = frame;
    wholeNext_ = !keeps;
    lastRegions_ = regions ? regions->size() : 0;
    // A scene's first frame that hides nothing under a cover (or the first after a while covered) has
    // drawn what it opens with: its labels are kept no more, and what its windows draw is made ahead.
    const bool opened = !hidSome_ || ++framesHiding_ > 30;
    if (opened) keepLabels_ = false;
    shownOnce_ = true;
    if (aheadPending_ && opened) {
        aheadPending_ = false;
        std::vector<PictureStore::Request> hidden;
        if (scene) queueHiddenPictures(*scene, {1, 1}, fit, hidden);
        // No more than the picture cache holds: the rest would only push out what is drawn.
        size_t room = pictures_.budget();
        std::erase_if(hidden, [&](const PictureStore::Request& r) {
            if (ahead_->known(r.key())) return true;  // wanted already, by a frame that hid it
            size_t bytes = static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
            if (bytes > room) return true;
            room -= bytes;
            return false;
        });
        ahead_->want(hidden, false);
    }
    if (releasePending_) {
        pictures_.releaseOlderScenes(scene_);
        texts_.releaseOlderScenes(scene_);
        releasePending_ = false;
    }
}

void SdlRenderer::drawArea(SDL_Rect area, bool part) {
    std::vector<const DrawOp*> ops;
    for (const DrawOp& op : ops_)
        if (!part || SDL_HasIntersection(&op.bounds, &area)) ops.push_back(&op);
    if (drawInBands(ops, area)) return;
    if (part) {
        SDL_RenderSetClipRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &area);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    for (const DrawOp* op : ops) run(*op, part ? &area : nullptr);
}

// The software frame, when every draw in the area has an exact draw of our own: bands of rows drawn
// at once on a few threads. Each pixel gets the same draws in the same order as one pass would give it.
bool SdlRenderer::drawInBands(const std::vector<const DrawOp*>& ops, SDL_Rect area) {
    if (!surface_ || reference_) return false;
    enum class How { Scaled, Unscaled, Fill };
    struct Job {
        How how;
        const DrawOp* op;
        ScaledCopy copy;
    };
    const SDL_Rect frame{0, 0, surface_->w, surface_->h};
    std::vector<Job> jobs;
    std::unordered_map<SDL_Texture*, std::pair<void*, int>> locked;
    auto unlock = [&] {
        for (auto& [tex, px] : locked) SDL_UnlockTexture(tex);
    };
    for (const DrawOp* op : ops) {
        Job job{How::Fill, op, {}};
        if (op->kind == DrawOp::Kind::Fill) {
            if (!canFillExactly(op->tris)) return unlock(), false;
            jobs.push_back(job);
            continue;
        }
        Uint32 format = 0;
        int access = 0, tw = 0, th = 0;
        SDL_QueryTexture(op->tex, &format, &access, &tw, &th);
        SDL_Rect dst{static_cast<int>(op->dst.x), static_cast<int>(op->dst.y), static_cast<int>(op->dst.w),
                     static_cast<int>(op->dst.h)};
        if (op->kind != DrawOp::Kind::Copy || access != SDL_TEXTUREACCESS_STREAMING || dst.w <= 0 || dst.h <= 0)
            return unlock(), false;
        bool unscaled = dst.w == tw && dst.h == th && !op->mirrored;
        if (unscaled ? !canCopyUnscaled(format, op->mod) : !canCopyExactly(format, dst, surface_)) return unlock(), false;
        auto [it, fresh] = locked.try_emplace(op->tex);
        if (fresh && SDL_LockTexture(op->tex, nullptr, &it->second.first, &it->second.second) != 0) {
            locked.erase(it);
            return unlock(), false;
        }
        job.how = unscaled ? How::Unscaled : How::Scaled;
        job.copy = {it->second.first, it->second.second, format, tw, th, dst, op->hasClip ? op->clip : frame, op->mod, op->mirrored};
        jobs.push_back(job);
    }
    SDL_RenderFlush(renderer_);
    // Bands of at least 64 rows, so a small area is not worth the threads.
    const int bands = std::clamp(area.h / 64, 1, 4);
    parallelFor(bands, [&](int b) {
        int y0 = area.y + area.h * b / bands, y1 = area.y + area.h * (b + 1) / bands;
        SDL_Rect band{area.x, y0, area.w, y1 - y0};
        for (int y = y0; y < y1; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch);
            std::fill(row + area.x, row + area.x + area.w, 0xff000000u);  // the clear's opaque black
        }
        for (const Job& j : jobs) {
            if (!SDL_HasIntersection(&j.op->bounds, &band)) continue;
            if (j.how == How::Fill) fillWithin(j.op->tris, j.op->hasClip ? j.op->clip : frame, surface_, band);
            else if (j.how == How::Unscaled) copyUnscaledWithin(j.copy, surface_, band);
            else copyScaledWithin(j.copy, surface_, band);
        }
    });
    unlock();
    return true;
}

void SdlRenderer::run(const DrawOp& op, const SDL_Rect* region) {
    SDL_Rect clip = op.clip;
    bool clipped = op.hasClip;
    if (region) {
        if (!clipped) clip = *region;
        else if (!SDL_IntersectRect(&op.clip, region, &clip)) return;
        clipped = true;
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    // The software renderer fills each blended triangle, and turns or scales some copies, in a
    // surface of its own that it frees before it returns.
    PixelMemory::ScratchScope scratch(surface_ != nullptr);
    switch (op.kind) {
        case DrawOp::Kind::Fill:
            if (!fillExactly(op, region))
                SDL_RenderGeometry(renderer_, nullptr, op.tris.data(), static_cast<int>(op.tris.size()), nullptr, 0);
            break;
        case DrawOp::Kind::Copy:
            SDL_SetTextureColorMod(op.tex, op.mod.r, op.mod.g, op.mod.b);
            SDL_SetTextureAlphaMod(op.tex, op.mod.a);
            if (copyExactly(op, region)) break;
            if (op.mirrored) SDL_RenderCopyExF(renderer_, op.tex, nullptr, &op.dst, 0, nullptr, SDL_FLIP_HORIZONTAL);
            else SDL_RenderCopyF(renderer_, op.tex, nullptr, &op.dst);
            break;
        case DrawOp::Kind::CopyEx:
            SDL_SetTextureColorMod(op.tex, op.mod.r, op.mod.g, op.mod.b);
            SDL_SetTextureAlphaMod(op.tex, op.mod.a);
            SDL_RenderCopyExF(renderer_, op.tex, nullptr, &op.dst, op.angle, op.hasCentre ? &op.centre : nullptr, op.flip);
            break;
    }
}

// The software frame's fills, pixel for pixel SDL's, without its zeroed surface per triangle.
bool SdlRenderer::fillExactly(const DrawOp& op, const SDL_Rect* region) {
    if (!surface_ || reference_) return false;
    SDL_Rect frame{0, 0, surface_->w, surface_->h};
    SDL_RenderFlush(renderer_);
    return fillWithin(op.tris, op.hasClip ? op.clip : frame, surface_, region ? *region : frame);
}

// The software frame's scaled copies, which SDL would sample differently under a clip.
bool SdlRenderer::copyExactly(const DrawOp& op, const SDL_Rect* region) {
    if (!surface_ || reference_) return false;
    int tw = 0, th = 0;
    Uint32 format = 0;
    int access = 0;
    SDL_QueryTexture(op.tex, &format, &access, &tw, &th);
    // As SDL takes the place: truncated to whole pixels.
    SDL_Rect dst{static_cast<int>(op.dst.x), static_cast<int>(op.dst.y), static_cast<int>(op.dst.w), static_cast<int>(op.dst.h)};
    if (dst.w == tw && dst.h == th && !op.mirrored) return false;  // unscaled: SDL's clipped copy is exact
    if (dst.w <= 0 || dst.h <= 0 || access != SDL_TEXTUREACCESS_STREAMING || !canCopyExactly(format, dst, surface_))
        return false;
    ScaledCopy c;
    if (SDL_LockTexture(op.tex, nullptr, const_cast<void**>(&c.pixels), &c.pitch) != 0) return false;
    SDL_RenderFlush(renderer_);
    c.format = format;
    c.w = tw;
    c.h = th;
    c.dst = dst;
    c.clip = op.hasClip ? op.clip : SDL_Rect{0, 0, surface_->w, surface_->h};
    c.mod = op.mod;
    c.mirrored = op.mirrored;
    copyScaledWithin(c, surface_, region ? *region : SDL_Rect{0, 0, surface_->w, surface_->h});
    SDL_UnlockTexture(op.tex);
    return true;
}

void SdlRenderer::drawTree(const Node* scene, const Node* overlay, const ScreenFit& fit) {
    SDL_Rect full{0, 0, fit.widthPx, fit.heightPx};
    WorldXform root;
    order_ = 0;
    for (const Node* tree : {scene, overlay})
        if (tree) drawNode(*tree, root, {1, 1}, fit, full, false);
}

void SdlRenderer::present() {
    if (!surface_) {
        SDL_RenderPresent(renderer_);
        return;
    }
    if (!shownIn_) return;
    SDL_RenderFlush(renderer_);
    if (screenPages_.joinable()) screenPages_.join();
    SDL_Surface* screen = SDL_GetWindowSurface(shownIn_);
    if (!screen) {
        if (!showFailureTold_) std::cerr << "hoshifuru: cannot show the frame in the window: " << SDL_GetError() << "\n";
        showFailureTold_ = true;
        return;
    }
    // The window may have changed size before the frame followed: then all of it, black where the
    // frame does not reach, what does not fit cut off.
    const bool resized = screen->w != surface_->w || screen->h != surface_->h;
    if (resized) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
    const SDL_Rect both{0, 0, std::min(screen->w, surface_->w), std::min(screen->h, surface_->h)};
    if (unshownWhole_ || resized) unshown_.assign(1, both);
    unshownWhole_ = false;
    if (unshown_.empty()) return;
    const bool sameLayout = screen->format->BytesPerPixel == 4 && screen->format->Rmask == surface_->format->Rmask &&
                            screen->format->Gmask == surface_->format->Gmask && screen->format->Bmask == surface_->format->Bmask;
    for (SDL_Rect& r : unshown_) {
        if (!SDL_IntersectRect(&r, &both, &r)) continue;
        if (!sameLayout) {
            SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
            SDL_Rect dst = r;
            SDL_BlitSurface(surface_, &r, screen, &dst);
            continue;
        }
        // The window ignores alpha: rows go across as they are.
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(static_cast<uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(y) * screen->pitch + r.x * 4,
                        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch + r.x * 4,
                        static_cast<size_t>(r.w) * 4);
    }
    if (resized) SDL_UpdateWindowSurface(shownIn_);
    else SDL_UpdateWindowSurfaceRects(shownIn_, unshown_.data(), static_cast<int>(unshown_.size()));
    unshown_.clear();
}

void SdlRenderer::exposed() { unshownWhole_ = true; }

void SdlRenderer::drawNode(const Node& n, const WorldXform& p, Vec2 parentReach, const ScreenFit& fit, SDL_Rect clip,
                           bool hasClip) {
    if (!n.shown) return;
    ++order_;
    // Compose this node's place from its parent's, as worldXform() does, without walking up again.
    WorldXform w;
    float rad = p.rotation * 3.14159265358979f / 180.0f;
    float lx = n.pos.x * p.scale.x, ly = n.pos.y * p.scale.y;
    w.centre = {p.centre.x + lx * std::cos(rad) - ly * std::sin(rad), p.centre.y + lx * std::sin(rad) + ly * std::cos(rad)};
    w.scale = {p.scale.x * n.scale.x, p.scale.y * n.scale.y};
    w.rotation = p.rotation + n.rotation;
    w.node = &n;
    // The scale this node will reach while a scale tween runs on it or an ancestor.
    Vec2 reach = {parentReach.x * std::max(std::fabs(n.scale.x), n.scaleReach),
                  parentReach.y * std::max(std::fabs(n.scale.y), n.scaleReach)};

    visible_ = clip;
    clip_ = clip;
    hasClip_ = hasClip;
    switch (n.kind) {
        case NodeKind::Panel:
        case NodeKind::Image:
        case NodeKind::Button:
            if (n.kind != NodeKind::Panel && !n.picture.empty()) drawPicture(n, w, reach, fit);
            else if (n.fill && !gathering_) drawRect(n, w, fit);
            else if (n.fill && !settingLabels_) noteCover(n, w, fit);
            break;
        case NodeKind::Text:
            if (!gathering_ || settingLabels_) drawText(n, w, fit);
            break;
    }
    if (n.clip) {
        Vec2 h = w.halfExtent();
        Vec2 tl = fit.toPixels({w.centre.x - h.x, w.centre.y + h.y});
        Vec2 br = fit.toPixels({w.centre.x + h.x, w.centre.y - h.y});
        SDL_Rect mine{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                      static_cast<int>(std::ceil(br.x - tl.x)), static_cast<int>(std::ceil(br.y - tl.y))};
        if (n.bleed && bleeds(fit)) mine.x = 0, mine.w = fit.widthPx;
        clip = hasClip ? intersect(clip, mine) : mine;
        hasClip = true;
    }
    for (const auto& c : n.children) drawNode(*c, w, reach, fit, clip, hasClip);
}

namespace {

// Half the width and height of the upright box around a w x h box turned by `rotation` degrees.
Vec2 turnedHalfExtent(float w, float h, float rotation) {
    float rad = rotation * 3.14159265358979f / 180.0f;
    float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
    return {(w * cs + h * sn) * 0.5f, (w * sn + h * cs) * 0.5f};
}

}  // namespace

bool SdlRenderer::onScreen(Vec2 c, float w, float h, float rotation) const {
    // Something that only touches the frame's edge (the bars beside a picture that fills the screen)
    // covers no pixel: it must reach into the frame by more than rounding.
    const float overlap = 0.01f;
    const Vec2 half = turnedHalfExtent(w, h, rotation);
    float hx = half.x - overlap, hy = half.y - overlap;
    return c.x + hx > static_cast<float>(visible_.x) && c.x - hx < static_cast<float>(visible_.x + visible_.w) &&
           c.y + hy > static_cast<float>(visible_.y) && c.y - hy < static_cast<float>(visible_.y + visible_.h);
}

// Pixels of the frame that a node drawn there may touch: its box turned, a pixel more each side, cut
// to what is visible.
SDL_Rect SdlRenderer::pictureBounds(Vec2 c, float w, float h, float rotation) const {
    const Vec2 half = turnedHalfExtent(w, h, rotation);
    float hx = half.x, hy = half.y;
    int x0 = static_cast<int>(std::floor(c.x - hx)) - 1, y0 = static_cast<int>(std::floor(c.y - hy)) - 1;
    int x1 = static_cast<int>(std::ceil(c.x + hx)) + 1, y1 = static_cast<int>(std::ceil(c.y + hy)) + 1;
    return intersect({x0, y0, x1 - x0, y1 - y0}, visible_);
}

// An opaque plain rectangle, unturned: the pixels it surely fills (a pixel is filled when its centre
// is inside; a quarter pixel is kept in hand for rounding), cut to its clip.
void SdlRenderer::noteCover(const Node& n, const WorldXform& placed, const ScreenFit& fit) {
    if (reference_ || to8(n.color.a) != 255 || placed.rotation != 0) return;
    float hw = 0, hh = 0;
    const WorldXform w = fillPlace(n, placed, fit, hw, hh);
    if (std::min({n.radius * std::fabs(w.scale.x), hw, hh}) >= 0.5f) return;  // rounded corners
    Vec2 a = fit.toPixels({w.centre.x - hw, w.centre.y + hh}), b = fit.toPixels({w.centre.x + hw, w.centre.y - hh});
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x), top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    int x0 = static_cast<int>(std::ceil(left - 0.25f)), y0 = static_cast<int>(std::ceil(top - 0.25f));
    int x1 = static_cast<int>(std::ceil(right - 0.75f)), y1 = static_cast<int>(std::ceil(bottom - 0.75f));
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect filled = intersect({x0, y0, x1 - x0, y1 - y0}, visible_);
    if (filled.w > 0 && filled.h > 0) covers_.push_back({order_, filled});
}

// Whether an opaque rectangle drawn after the node `order` fills every pixel of `bounds`.
bool SdlRenderer::coveredLater(uint32_t order, SDL_Rect bounds) const {
    if (bounds.w <= 0 || bounds.h <= 0) return false;
    for (const Cover& c : covers_)
        if (c.order > order && bounds.x >= c.filled.x && bounds.y >= c.filled.y &&
            bounds.x + bounds.w <= c.filled.x + c.filled.w && bounds.y + bounds.h <= c.filled.y + c.filled.h)
            return true;
    return false;
}

// Takes out of the frame's wanted pictures those hidden wherever this frame draws them, and returns them.
std::vector<PictureStore::Request> SdlRenderer::hiddenWanted() {
    std::vector<char> seen(wanted_.size(), 0);
    for (const WantedAt& at : wantedAt_)
        if (!coveredLater(at.order, at.bounds)) seen[at.request] = 1;
    std::vector<PictureStore::Request> shown, hidden;
    for (size_t i = 0; i < wanted_.size(); ++i) (seen[i] ? shown : hidden).push_back(std::move(wanted_[i]));
    wanted_ = std::move(shown);
    return hidden;
}

PictureStore::Request SdlRenderer::rasterFor(const std::string& name, float pw, float ph, bool edgeToEdge) {

    PictureStore::Request r;
    r.name = name;
    if (!PictureStore::isSvg(name)) return r;
    int qw = quantise(pw), qh = quantise(ph);
    auto nat = store_.naturalSize(name);
    if (!nat) return r;
    float aspect = (pw / ph) / (nat->x / nat->y);
    // A picture mirrored into the margins must reach its raster's edges: at the natural aspect its
    // last column would be partly clear, and the seam with its mirror a dark line.
    if (edgeToEdge || aspect > 1.5f || aspect < 1 / 1.5f) {
        // Drawn far from its own aspect (a square stretched into a bar): rasterise at the node's own
        // shape instead of at the much larger square that would cover it.
        r.w = qw;
        r.h = qh;
        r.stretch = true;
        return r;
    }
    // At the natural aspect, large enough to cover the quantised size.
    float k = std::max(static_cast<float>(qw) / nat->x, static_cast<float>(qh) / nat->y);
    r.w = std::max(1, static_cast<int>(std::ceil(nat->x * k)));
    r.h = std::max(1, static_cast<int>(std::ceil(nat->y * k)));
    return r;
}

void SdlRenderer::makeTextures(const std::vector<PictureStore::Request>& requests, const std::function<void()>& meanwhile) {
    size_t incoming = 0;
    for (const auto& r : requests) incoming += static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
    pictures_.makeRoom(incoming, frameCount_);
    std::vector<PictureStore::Request> rest = surface_ ? readCachedTextures(requests) : requests;
    // On the software frame, a raster's texture is made while it is rasterised, at the size it will come out (making
    // one clears its pixels, which costs as much as filling them); one that comes out otherwise is
    // made after, from the raster.
    std::vector<SDL_Texture*> early(rest.size(), nullptr);
    std::vector<SDL_Surface*> surfaces = store_.load(rest, [&] {
        if (meanwhile) meanwhile();
        for (size_t i = 0; i < rest.size() && surface_ && exactCopyFormat(PictureStore::kRasterFormat); ++i)
            if (auto size = store_.rasterSize(rest[i]))
                early[i] = SDL_CreateTexture(renderer_, PictureStore::kRasterFormat, SDL_TEXTUREACCESS_STREAMING, size->first,
                                             size->second);
    });
    for (size_t i = 0; i < rest.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        SDL_Texture* tex = early[i];
        Uint32 format = 0;
        int w = 0, h = 0;
        if (tex && !(s && SDL_QueryTexture(tex, &format, nullptr, &w, &h) == 0 && format == s->format->format && w == s->w &&
                     h == s->h && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) == 0)) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
        if (!tex && s) tex = readableTexture(s);
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        pictures_.insert(rest[i].key(), tex, s ? s->w : 0, s ? s->h : 0, frameCount_);
        if (s) store_.release(s);
    }
}

// A frame's pictures from the worker threads: false (the frame is held) when they are not all made
// within a few milliseconds. A first frame has none to stand for it, and waits, except in the
// browser, whose page shows its poster until the game's first frame: there the frame's own thread
// makes them, a few milliseconds a frame.
bool SdlRenderer::texturesFromAhead(const std::function<void()>& meanwhile) {
    ahead_->want(wanted_, true);
    std::optional<RasterAhead::Clock::time_point> deadline;
#ifdef HOSHI_NO_THREADS
    // The frame's labels share those milliseconds (the rest are set in the frames after).
    deadline = RasterAhead::Clock::now() + std::chrono::milliseconds(6);
    labelsUntil_ = deadline;
    meanwhile();
    labelsUntil_.reset();
#else
    meanwhile();
    if (shownOnce_) deadline = RasterAhead::Clock::now() + std::chrono::milliseconds(3);
#endif
    if (!ahead_->waitFor(wanted_, deadline)) return false;
    size_t incoming = 0;
    for (const auto& r : wanted_) incoming += static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4;
    pictures_.makeRoom(incoming, frameCount_);
    for (const PictureStore::Request& r : wanted_) {
        std::optional<RasterAhead::Made> made = ahead_->take(r.key());
        SDL_Surface* s = made ? made->surface : nullptr;
        SDL_Texture* tex = s ? readableTexture(s) : nullptr;
        if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        pictures_.insert(r.key(), tex, s ? s->w : 0, s ? s->h : 0, frameCount_);
        if (!s) continue;
        if (made->fresh) store_.keepOnRelease(s, store_.prepare(r), r);
        store_.release(s);
    }
    return true;
}

// What the scene's nodes that are not shown yet (its windows) will draw, at the size they will have
// at rest: never smaller than their own size, for a window that opens by growing to it.
void SdlRenderer::queueHiddenPictures(const Node& n, Vec2 scale, const ScreenFit& fit, std::vector<PictureStore::Request>& out) {
    auto atRest = [](float s, float reach) {
        float v = std::max(std::fabs(s), reach);
        return v < 0.01f ? 1.0f : v;
    };
    scale = {scale.x * atRest(n.scale.x, n.scaleReach), scale.y * atRest(n.scale.y, n.scaleReach)};
    if ((n.kind == NodeKind::Image || n.kind == NodeKind::Button) && !n.picture.empty()) {
        float pw = std::fabs(n.size.x * scale.x) * fit.ppu, ph = std::fabs(n.size.y * scale.y) * fit.ppu;
        if (pw >= 0.5f && ph >= 0.5f) {
            PictureStore::Request r = rasterFor(n.picture, pw, ph, n.bleed && bleeds(fit));
            if (!pictures_.contains(r.key())) out.push_back(std::move(r));
        }
    }
    for (const auto& c : n.children) queueHiddenPictures(*c, scale, fit, out);
}

// On the software frame, rasters the disk cache holds are read straight into their textures, on a few
// threads, with no surface in between to zero and copy. Returns the requests still to make.
std::vector<PictureStore::Request> SdlRenderer::readCachedTextures(const std::vector<PictureStore::Request>& requests) {
    std::vector<std::optional<RasterDiskCache::Hit>> hits = store_.cached(requests);
    struct Target {
        size_t request;
        SDL_Texture* tex;
        void* pixels;
        int pitch;
        bool ok;
    };
    std::vector<Target> targets;
    std::vector<PictureStore::Request> rest;
    for (size_t i = 0; i < requests.size(); ++i) {
        Target t{i, nullptr, nullptr, 0, false};
        t.tex = hits[i] ? lockedTexture(*hits[i], t.pixels, t.pitch) : nullptr;
        if (t.tex) targets.push_back(t);
        else rest.push_back(requests[i]);
    }
    parallelFor(static_cast<int>(targets.size()), [&](int k) {
        Target& t = targets[static_cast<size_t>(k)];
        t.ok = store_.readCached(*hits[t.request], t.pixels, t.pitch);
    });
    for (Target& t : targets) {
        SDL_UnlockTexture(t.tex);
        if (!t.ok) {
            SDL_DestroyTexture(t.tex);
            rest.push_back(requests[t.request]);  // damaged: made again
            continue;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        pictures_.insert(requests[t.request].key(), t.tex, hits[t.request]->w, hits[t.request]->h, frameCount_);
    }
    return rest;
}

// On the software frame the pixels of pictures and labels are read to draw them exactly (see
// copyExactly, drawInBands), which SDL allows for streaming textures; elsewhere an ordinary texture.
SDL_Texture* SdlRenderer::readableTexture(SDL_Surface* s) {
    if (!surface_ || !exactCopyFormat(s->format->format)) return SDL_CreateTextureFromSurface(renderer_, s);
    SDL_Texture* tex = SDL_CreateTexture(renderer_, s->format->format, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
    if (tex && SDL_UpdateTexture(tex, nullptr, s->pixels, s->pitch) != 0) {
        SDL_DestroyTexture(tex);
        return SDL_CreateTextureFromSurface(renderer_, s);
    }
    return tex;
}

DrawOp& SdlRenderer::record(DrawOp::Kind kind, const Node& n) {
    DrawOp& op = ops_.emplace_back();
    op.kind = kind;
    op.node = &n;
    op.hasClip = hasClip_;
    op.clip = clip_;
    return op;
}

void SdlRenderer::drawPicture(const Node& n, const WorldXform& w, Vec2 reach, const ScreenFit& fit) {
    if (settingLabels_) return;
    float pw = std::fabs(n.size.x * w.scale.x) * fit.ppu, ph = std::fabs(n.size.y * w.scale.y) * fit.ppu;
    if (pw < 0.5f || ph < 0.5f || n.color.a <= 0.001f) return;
    Vec2 c = fit.toPixels(w.centre);
    if (!onScreen(c, pw, ph, w.rotation)) return;
    // Under a scale tween: one raster at the largest size it reaches, drawn smaller until then.
    float rw = std::max(pw, std::fabs(n.size.x * reach.x) * fit.ppu);
    float rh = std::max(ph, std::fabs(n.size.y * reach.y) * fit.ppu);
    PictureStore::Request r = rasterFor(n.picture, rw, rh, n.bleed && bleeds(fit));
    std::string key = r.key();
    SDL_Rect bounds = pictureBounds(c, pw, ph, w.rotation);
    if (n.bleed && bleeds(fit)) bounds = intersect({0, bounds.y, fit.widthPx, bounds.h}, visible_);  // its mirrored copies
    TextureCache::Entry* t = pictures_.find(key, frameCount_);
    if (gathering_) {
        if (t) return;
        auto [at, fresh] = wantedKeys_.try_emplace(key, wanted_.size());
        if (fresh) wanted_.push_back(std::move(r));
        wantedAt_.push_back({at->second, order_, bounds});
        return;
    }
    if (coveredLater(order_, bounds)) {
        hidSome_ = true;
        return;
    }
    if (!t) {
        makeTextures({r});
        t = pictures_.find(key, frameCount_);
    }
    if (!t || !t->tex) return;
    int flip = (n.size.x * w.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (n.size.y * w.scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    // The software renderer's rotating copy scales into a new surface first: keep it for the few
    // pictures that turn or flip.
    DrawOp& op = record(w.rotation == 0 && flip == 0 ? DrawOp::Kind::Copy : DrawOp::Kind::CopyEx, n);
    op.tex = t->tex;
    op.content = hashText(key);
    op.mod = {to8(n.color.r), to8(n.color.g), to8(n.color.b), to8(n.color.a)};
    op.dst = {c.x - pw * 0.5f, c.y - ph * 0.5f, pw, ph};
    op.angle = -w.rotation;
    op.flip = static_cast<SDL_RendererFlip>(flip);
    if (n.bleed && op.kind == DrawOp::Kind::Copy && bleeds(fit)) {
        // On whole pixels, as the software frame takes it anyway: a browser's frame would draw the
        // picture a fraction of a pixel off its copies, and the seam would show as a line.
        op.dst.x = std::floor(op.dst.x);
        op.dst.w = std::floor(op.dst.w);
        drawMirroredCopies(op);
    }
}

// A bleeding picture's copies out to the frame's sides, each the mirror of its neighbour, so every
// seam joins a column of pixels to itself. In whole pixels, as SDL places the picture, so the copies
// meet it and each other without a gap.
void SdlRenderer::drawMirroredCopies(const DrawOp& picture) {
    const DrawOp base = picture;  // `picture` lives in ops_, which grows below
    const int x = static_cast<int>(base.dst.x), width = static_cast<int>(base.dst.w);
    if (width <= 0) return;
    int frameW = 0, frameH = 0;
    SDL_GetRendererOutputSize(renderer_, &frameW, &frameH);
    const int mostEachSide = 16;  // a picture a little wider than a hair stops somewhere
    for (int side : {-1, 1}) {
        for (int k = 1; k <= mostEachSide; ++k) {
            const int left = x + side * k * width;
            if (left >= frameW || left + width <= 0) break;
            DrawOp& op = record(DrawOp::Kind::Copy, *base.node);
            op.tex = base.tex;
            op.content = base.content;
            op.mod = base.mod;
            op.dst = {static_cast<float>(left), base.dst.y, static_cast<float>(width), base.dst.h};
            op.mirrored = k % 2 == 1;
        }
    }
}

bool SdlRenderer::bleeds(const ScreenFit& fit) { return fit.visible.x > 640.5f; }

// A fill's place and half size as drawn: a bleeding one widened to the frame's sides, a unit beyond them.
WorldXform SdlRenderer::fillPlace(const Node& n, const WorldXform& placed, const ScreenFit& fit, float& hw, float& hh) {
    WorldXform w = placed;
    hw = std::fabs(n.size.x * w.scale.x) * 0.5f;
    hh = std::fabs(n.size.y * w.scale.y) * 0.5f;
    if (n.bleed && w.rotation == 0 && bleeds(fit)) {
        const float side = fit.visible.x * 0.5f + 1;
        const float left = std::min(w.centre.x - hw, -side), right = std::max(w.centre.x + hw, side);
        w.centre.x = (left + right) * 0.5f;
        hw = (right - left) * 0.5f;
    }
    return w;
}

void SdlRenderer::drawRect(const Node& n, const WorldXform& placed, const ScreenFit& fit) {
    if (n.color.a <= 0.001f) return;
    float hw = 0, hh = 0;
    const WorldXform w = fillPlace(n, placed, fit, hw, hh);
    if (!onScreen(fit.toPixels(w.centre), hw * 2 * fit.ppu, hh * 2 * fit.ppu, w.rotation)) return;
    float r = std::min({n.radius * std::fabs(w.scale.x), hw, hh});
    SDL_Color col{to8(n.color.r), to8(n.color.g), to8(n.color.b), to8(n.color.a)};
    float rad = w.rotation * 3.14159265358979f / 180.0f, cs = std::cos(rad), sn = std::sin(rad);
    auto vert = [&](float x, float y) {
        Vec2 p = fit.toPixels({w.centre.x + x * cs - y * sn, w.centre.y + x * sn + y * cs});
        return SDL_Vertex{{p.x, p.y}, col, {0, 0}};
    };
    std::vector<SDL_Vertex> outline;
    if (r < 0.5f) {
        outline = {vert(-hw, hh), vert(hw, hh), vert(hw, -hh), vert(-hw, -hh)};
    } else {
        const int seg = 8;
        const Vec2 corners[4] = {{hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}, {hw - r, -hh + r}};
        for (int c = 0; c < 4; ++c) {
            for (int i = 0; i <= seg; ++i) {
                float a = (static_cast<float>(c) * 90.0f + 90.0f * static_cast<float>(i) / seg) * 3.14159265358979f / 180.0f;
                outline.push_back(vert(corners[c].x + r * std::cos(a), corners[c].y + r * std::sin(a)));
            }
        }
    }
    DrawOp& op = record(DrawOp::Kind::Fill, n);
    SDL_Vertex centre = vert(0, 0);
    for (size_t i = 0; i < outline.size(); ++i) {
        op.tris.push_back(centre);
        op.tris.push_back(outline[i]);
        op.tris.push_back(outline[(i + 1) % outline.size()]);
    }
}

int SdlRenderer::tallestLabel(int boxW) const {
    int frameW = 0, frameH = 0;
    SDL_GetRendererOutputSize(renderer_, &frameW, &frameH);
    const int64_t maxPixels = std::max(int64_t{8192} * 8192, int64_t{4} * frameW * frameH);
    return static_cast<int>(std::min<int64_t>(maxPixels / std::max(boxW, 1), INT32_MAX - 1));
}

SDL_Surface* SdlRenderer::composeLabel(const Node& n, int fontPx, int boxW, int boxH, bool tinted) {
    if (!fonts_.font(fontPx, n.bold)) return nullptr;
    // Lines break by the box's width in font sizes, so alike on every screen.
    const float exactPx = n.fontSize * static_cast<float>(boxW) / n.size.x;
    std::vector<LaidOutLine> lines = layoutLabel(fonts_, n.text, n.wholeText, n.bold, exactPx, static_cast<float>(boxW),
                                                 linesInBox(n.size.y, n.fontSize, n.lineSpacing));
    TTF_Font* font = fonts_.font(fontPx, n.bold);
    // A tinted label is drawn in white and takes its colour from the texture's colour mod.
    Color base = tinted ? Color{1, 1, 1, 1} : Color{n.color.r, n.color.g, n.color.b, 1};
    int lineH = static_cast<int>(std::round(static_cast<float>(fontPx) * n.lineSpacing));
    int ascentPad = (lineH - TTF_FontHeight(font)) / 2;
    int textH = lineH * static_cast<int>(lines.size());
    int surfH = std::max(boxH, textH);
    // No label needs more pixels than a few frames; one that asks for more is not made at all,
    // rather than taking gigabytes first.
    if (surfH > tallestLabel(boxW)) {
        SDL_SetError("larger than four frames");
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, boxW, surfH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    // Transparent pixels carry the label's colour so that blended edges do not darken.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, to8(base.r), to8(base.g), to8(base.b), 0));
    int top = 0;
    if (n.valign == VAlign::Middle) top = (surfH - textH) / 2;
    else if (n.valign == VAlign::Bottom) top = surfH - textH;
    for (size_t li = 0; li < lines.size(); ++li) {
        const LaidOutLine& line = lines[li];
        float x0 = 0;
        if (n.align == HAlign::Center) x0 = (static_cast<float>(boxW) - line.width) * 0.5f;
        else if (n.align == HAlign::Right) x0 = static_cast<float>(boxW) - line.width;
        int y = top + static_cast<int>(li) * lineH + ascentPad;
        for (size_t i = 0; i < line.chars.size(); ++i) {
            SDL_Surface* g = fonts_.glyph(fontPx, n.bold, line.chars[i].cp);
            if (!g) continue;
            Color c = line.chars[i].color.value_or(base);
            SDL_SetSurfaceColorMod(g, to8(c.r), to8(c.g), to8(c.b));
            SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{static_cast<int>(std::round(x0 + line.x[i])), y, g->w, g->h};
            SDL_BlitSurface(g, nullptr, s, &dst);
        }
    }
    return s;
}

TextureCache::Entry* SdlRenderer::textTexture(const Node& n, int fontPx, int boxW, int boxH) {
    bool tinted = tintable(n);
    std::string content = n.text + "\x1f" + n.wholeText + "\x1f" + std::to_string(fontPx) + "|" + std::to_string(boxW) + "|" +
                          std::to_string(boxH) + "|" + std::to_string(n.bold) + std::to_string(static_cast<int>(n.align)) +
                          std::to_string(static_cast<int>(n.valign)) + "|" + std::to_string(n.lineSpacing);
    if (!tinted)
        content += "|" + std::to_string(to8(n.color.r)) + "," + std::to_string(to8(n.color.g)) + "," +
                   std::to_string(to8(n.color.b));
    // One texture per label node: a new text replaces the old one.
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&n));
    auto known = labelContent_.find(&n);
    if (known != labelContent_.end() && known->second == content)
        if (TextureCache::Entry* e = texts_.find(key, frameCount_)) return e;
    // A label being typed changes every few frames: only whole texts are kept.
    const bool keep = keepLabels_ && disk_ && (n.wholeText.empty() || n.wholeText == n.text);
    const uint64_t keptHash = keep ? keptLabelHash(n, content, boxW) : 0;
    SDL_Surface* s = nullptr;
    SDL_Texture* tex = nullptr;
    int texW = 0, texH = 0;
    if (std::optional<RasterDiskCache::Hit> hit = keep ? disk_->find(keptHash, boxW, boxH, "label", tallestLabel(boxW)) : std::nullopt) {
        tex = keptTexture(*hit);
        texW = hit->w;
        texH = hit->h;
    }
    if (!tex) {
        s = composeLabel(n, fontPx, boxW, boxH, tinted);
        tex = s ? readableTexture(s) : nullptr;
        if (s) {
            texW = s->w;
            texH = s->h;
            if (keep && tex) disk_->storeLater(keptHash, boxW, boxH, "label", std::exchange(s, nullptr));
        }
    }
    if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    if (!tex && !labelFailureTold_) {
        labelFailureTold_ = true;
        std::cerr << "hoshifuru: cannot make the label \"" << n.name << "\" of " << boxW << "x" << boxH
                  << " pixels (" << SDL_GetError() << "); it is left undrawn\n";
    }
    TextureCache::Entry* e = texts_.insert(key, tex, texW, texH, frameCount_);
    if (s) SDL_FreeSurface(s);
    labelContent_[&n] = content;
    return e;
}

// Everything a composed label depends on: its content, the layout's measures and the font files.
uint64_t SdlRenderer::keptLabelHash(const Node& n, const std::string& content, int boxW) {
    const float exactPx = n.fontSize * static_cast<float>(boxW) / n.size.x;
    const size_t lines = linesInBox(n.size.y, n.fontSize, n.lineSpacing);
    uint64_t h = hash64(content.data(), content.size());
    h = hash64(&exactPx, sizeof exactPx, h);
    h = hash64(&lines, sizeof lines, h);
    const std::string& fonts = fonts_.identity();
    return hash64(fonts.data(), fonts.size(), h);
}

// On the software frame, a streaming texture the size and format of a kept raster, locked for its
// pixels to be read into; null where there is no such frame or texture.
SDL_Texture* SdlRenderer::lockedTexture(const RasterDiskCache::Hit& hit, void*& pixels, int& pitch) {
    if (!surface_ || !exactCopyFormat(hit.format)) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(renderer_, hit.format, SDL_TEXTUREACCESS_STREAMING, hit.w, hit.h);
    if (tex && SDL_LockTexture(tex, nullptr, &pixels, &pitch) == 0) return tex;
    if (tex) SDL_DestroyTexture(tex);
    return nullptr;
}

// A kept raster as a texture: on the software frame read straight into it, in the browser through a
// surface.
SDL_Texture* SdlRenderer::keptTexture(const RasterDiskCache::Hit& hit) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_Texture* tex = lockedTexture(hit, pixels, pitch)) {
        bool ok = disk_->read(hit, pixels, pitch);
        SDL_UnlockTexture(tex);
        if (ok) return tex;
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, hit.w, hit.h, 32, hit.format);
    SDL_Texture* tex = s && disk_->read(hit, s->pixels, s->pitch) ? readableTexture(s) : nullptr;
    if (s) SDL_FreeSurface(s);
    return tex;
}

void SdlRenderer::drawText(const Node& n, const WorldXform& w, const ScreenFit& fit) {
    if (n.text.empty() || n.color.a <= 0.001f) return;
    if (settingLabels_ && labelsUntil_ && RasterAhead::Clock::now() >= *labelsUntil_) return;
    float sx = std::fabs(w.scale.x), sy = std::fabs(w.scale.y);
    int fontPx = static_cast<int>(std::round(n.fontSize * sy * fit.ppu));
    int boxW = static_cast<int>(std::round(n.size.x * sx * fit.ppu));
    int boxH = static_cast<int>(std::round(n.size.y * sy * fit.ppu));
    if (fontPx < 2 || boxW < 2 || boxH < 1) return;
    Vec2 c = fit.toPixels(w.centre);
    // A label may overflow its box downward or evenly: allow for ten more lines before skipping it.
    if (!onScreen(c, static_cast<float>(boxW), static_cast<float>(boxH) + 20.0f * static_cast<float>(fontPx) * n.lineSpacing,
                  w.rotation))
        return;
    // Its height is known only once it is set: all of the visible height counts (and, turned, all of it).
    SDL_Rect bounds = visible_;
    if (w.rotation == 0) {
        const float half = static_cast<float>(boxW) * 0.5f;
        const int x0 = static_cast<int>(std::floor(c.x - half)) - 1, x1 = static_cast<int>(std::ceil(c.x + half)) + 1;
        bounds = intersect({x0, visible_.y, x1 - x0, visible_.h}, visible_);
    }
    if (coveredLater(order_, bounds)) {
        hidSome_ = true;
        return;
    }
    TextureCache::Entry* t = textTexture(n, fontPx, boxW, boxH);
    if (!t || !t->tex) return;
    // A text taller than its box overflows evenly (middle) or downward (top), as it was laid out.
    float top = c.y - static_cast<float>(boxH) * 0.5f;
    if (n.valign == VAlign::Middle) top = c.y - static_cast<float>(t->h) * 0.5f;
    else if (n.valign == VAlign::Bottom) top = c.y + static_cast<float>(boxH) * 0.5f - static_cast<float>(t->h);
    DrawOp& op = record(w.rotation == 0 ? DrawOp::Kind::Copy : DrawOp::Kind::CopyEx, n);
    op.tex = t->tex;
    op.content = hashText(labelContent_[&n]);
    bool tint = tintable(n);
    op.mod = {tint ? to8(n.color.r) : Uint8{255}, tint ? to8(n.color.g) : Uint8{255}, tint ? to8(n.color.b) : Uint8{255},
              to8(n.color.a)};
    op.dst = {c.x - static_cast<float>(t->w) * 0.5f, top, static_cast<float>(t->w), static_cast<float>(t->h)};
    op.angle = -w.rotation;
    op.centre = {static_cast<float>(t->w) * 0.5f, c.y - top};
    op.hasCentre = true;
}

bool SdlRenderer::savePNG(const std::filesystem::path& file, bool opaque) {
    int w = 0, h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    if (surface_ && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        // The software frame's own pixels, without reading them back into a copy.
        SDL_RenderFlush(renderer_);
        return writeFastPng(file, static_cast<const uint8_t*>(surface_->pixels), surface_->w, surface_->h, surface_->pitch,
                            PixelOrder::Bgra, opaque);
    }
    // A window's frame is its viewport (a phone's safe area, inside the bars): that is what is read.
    SDL_Rect frame;
    SDL_RenderGetViewport(renderer_, &frame);
    if (frame.w > 0 && frame.h > 0) {
        w = frame.w;
        h = frame.h;
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0 &&
           writeFastPng(file, pixels.data(), w, h, w * 4, PixelOrder::Rgba, opaque);
}
