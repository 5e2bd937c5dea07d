#include "engine/sdl/sdl_renderer.h"

#include "engine/sdl/png_writer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <iostream>
#include <vector>

namespace {

Uint8 to8(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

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

}  // namespace

SdlRenderer::SdlRenderer(std::filesystem::path imagesDir, int width, int height) : imagesDir_(std::move(imagesDir)) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ownsRenderer_ = true;
    if (!renderer_) std::cerr << "hoshifuru: no software renderer: " << SDL_GetError() << "\n";
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::SdlRenderer(std::filesystem::path imagesDir, SDL_Window* window) : imagesDir_(std::move(imagesDir)) {
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ownsRenderer_ = true;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [k, t] : pictures_) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::resize(int width, int height) {
    if (!surface_) return;  // a window's renderer follows its window
    for (auto& [k, t] : pictures_) SDL_DestroyTexture(t.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    pictures_.clear();
    texts_.clear();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::render(const Node* scene, const Node* overlay, const ScreenFit& fit) {
    ++frameCount_;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect full{0, 0, fit.widthPx, fit.heightPx};
    WorldXform root;
    for (const Node* tree : {scene, overlay})
        if (tree) drawNode(*tree, root, fit, full, false);
    SDL_RenderSetClipRect(renderer_, nullptr);
    trimCaches();
}

void SdlRenderer::present() { SDL_RenderPresent(renderer_); }

void SdlRenderer::drawNode(const Node& n, const WorldXform& p, const ScreenFit& fit, SDL_Rect clip, bool hasClip) {
    if (!n.shown) return;
    // Compose this node's place from its parent's, as worldXform() does, without walking up again.
    WorldXform w;
    float rad = p.rotation * 3.14159265358979f / 180.0f;
    float lx = n.pos.x * p.scale.x, ly = n.pos.y * p.scale.y;
    w.centre = {p.centre.x + lx * std::cos(rad) - ly * std::sin(rad), p.centre.y + lx * std::sin(rad) + ly * std::cos(rad)};
    w.scale = {p.scale.x * n.scale.x, p.scale.y * n.scale.y};
    w.rotation = p.rotation + n.rotation;
    w.node = &n;

    if (hasClip) SDL_RenderSetClipRect(renderer_, &clip);
    else SDL_RenderSetClipRect(renderer_, nullptr);
    switch (n.kind) {
        case NodeKind::Panel:
            if (n.fill) drawRect(n, w, fit);
            break;
        case NodeKind::Image:
        case NodeKind::Button:
            if (!n.picture.empty()) drawPicture(n, w, fit);
            else if (n.fill) drawRect(n, w, fit);
            break;
        case NodeKind::Text: drawText(n, w, fit); break;
    }
    if (n.clip) {
        Vec2 h = w.halfExtent();
        Vec2 tl = fit.toPixels({w.centre.x - h.x, w.centre.y + h.y});
        Vec2 br = fit.toPixels({w.centre.x + h.x, w.centre.y - h.y});
        SDL_Rect mine{static_cast<int>(std::floor(tl.x)), static_cast<int>(std::floor(tl.y)),
                      static_cast<int>(std::ceil(br.x - tl.x)), static_cast<int>(std::ceil(br.y - tl.y))};
        clip = hasClip ? intersect(clip, mine) : mine;
        hasClip = true;
    }
    for (const auto& c : n.children) drawNode(*c, w, fit, clip, hasClip);
}

SdlRenderer::Texture* SdlRenderer::picture(const std::string& name, int pw, int ph) {
    bool svg = endsWith(name, ".svg");
    std::string key = svg ? name + "@" + std::to_string(pw) + "x" + std::to_string(ph) : name;
    lastUsed_[key] = frameCount_;
    if (auto it = pictures_.find(key); it != pictures_.end()) return it->second.tex ? &it->second : nullptr;
    std::string path = (imagesDir_ / name).string();
    SDL_Surface* s = nullptr;
    if (svg) {
        // The loader keeps the picture's aspect: rasterise at the natural aspect, large enough to cover.
        auto nat = naturalSize_.find(name);
        if (nat == naturalSize_.end()) {
            SDL_Surface* probe = IMG_Load(path.c_str());
            Vec2 size{0, 0};
            if (probe) {
                size = {static_cast<float>(probe->w), static_cast<float>(probe->h)};
                SDL_FreeSurface(probe);
            }
            nat = naturalSize_.emplace(name, size).first;
        }
        if (nat->second.x > 0 && nat->second.y > 0) {
            float k = std::max(static_cast<float>(pw) / nat->second.x, static_cast<float>(ph) / nat->second.y);
            int rw = std::max(1, static_cast<int>(std::ceil(nat->second.x * k)));
            int rh = std::max(1, static_cast<int>(std::ceil(nat->second.y * k)));
            SDL_RWops* rw_ops = SDL_RWFromFile(path.c_str(), "rb");
            if (rw_ops) {
                s = IMG_LoadSizedSVG_RW(rw_ops, rw, rh);
                SDL_RWclose(rw_ops);
            }
        }
    } else {
        s = IMG_Load(path.c_str());
    }
    Texture t;
    if (s) {
        t.tex = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    } else {
        std::cerr << "hoshifuru: cannot load picture " << path << ": " << IMG_GetError() << "\n";
    }
    auto& slot = pictures_[key];
    slot = t;
    return slot.tex ? &slot : nullptr;
}

void SdlRenderer::drawPicture(const Node& n, const WorldXform& w, const ScreenFit& fit) {
    float pw = std::fabs(n.size.x * w.scale.x) * fit.ppu, ph = std::fabs(n.size.y * w.scale.y) * fit.ppu;
    if (pw < 0.5f || ph < 0.5f || n.color.a <= 0.001f) return;
    Texture* t = picture(n.picture, quantise(pw), quantise(ph));
    if (!t) return;
    SDL_SetTextureColorMod(t->tex, to8(n.color.r), to8(n.color.g), to8(n.color.b));
    SDL_SetTextureAlphaMod(t->tex, to8(n.color.a));
    Vec2 c = fit.toPixels(w.centre);
    SDL_FRect dst{c.x - pw * 0.5f, c.y - ph * 0.5f, pw, ph};
    int flip = (n.size.x * w.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (n.size.y * w.scale.y < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, t->tex, nullptr, &dst, -w.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::drawRect(const Node& n, const WorldXform& w, const ScreenFit& fit) {
    if (n.color.a <= 0.001f) return;
    float hw = std::fabs(n.size.x * w.scale.x) * 0.5f, hh = std::fabs(n.size.y * w.scale.y) * 0.5f;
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
    std::vector<SDL_Vertex> tris;
    SDL_Vertex centre = vert(0, 0);
    for (size_t i = 0; i < outline.size(); ++i) {
        tris.push_back(centre);
        tris.push_back(outline[i]);
        tris.push_back(outline[(i + 1) % outline.size()]);
    }
    SDL_RenderGeometry(renderer_, nullptr, tris.data(), static_cast<int>(tris.size()), nullptr, 0);
}

SdlRenderer::Texture* SdlRenderer::textTexture(const Node& n, int fontPx, int boxW, int boxH) {
    std::string key = n.text + "\x1f" + std::to_string(fontPx) + "|" + std::to_string(boxW) + "|" + std::to_string(boxH) +
                      "|" + std::to_string(n.bold) + std::to_string(static_cast<int>(n.align)) +
                      std::to_string(static_cast<int>(n.valign)) + "|" + std::to_string(to8(n.color.r)) + "," +
                      std::to_string(to8(n.color.g)) + "," + std::to_string(to8(n.color.b)) + "|" +
                      std::to_string(n.lineSpacing);
    lastUsed_[key] = frameCount_;
    if (auto it = texts_.find(key); it != texts_.end()) return it->second.tex ? &it->second : nullptr;

    FontMetrics metrics(fonts_, fontPx, n.bold);
    std::vector<LaidOutLine> lines = layoutText(n.text, static_cast<float>(boxW), metrics);
    TTF_Font* font = fonts_.font(fontPx, n.bold);
    Texture t;
    if (font) {
        int lineH = static_cast<int>(std::round(static_cast<float>(fontPx) * n.lineSpacing));
        int ascentPad = (lineH - TTF_FontHeight(font)) / 2;
        int textH = lineH * static_cast<int>(lines.size());
        int surfH = std::max(boxH, textH);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, boxW, surfH, 32, SDL_PIXELFORMAT_ARGB8888);
        // Transparent pixels carry the label's colour so that blended edges do not darken.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, to8(n.color.r), to8(n.color.g), to8(n.color.b), 0));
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
                Color c = line.chars[i].color.value_or(Color{n.color.r, n.color.g, n.color.b, 1});
                SDL_SetSurfaceColorMod(g, to8(c.r), to8(c.g), to8(c.b));
                SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_BLEND);
                SDL_Rect dst{static_cast<int>(std::round(x0 + line.x[i])), y, g->w, g->h};
                SDL_BlitSurface(g, nullptr, s, &dst);
            }
        }
        t.tex = SDL_CreateTextureFromSurface(renderer_, s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
    }
    auto& slot = texts_[key];
    slot = t;
    return slot.tex ? &slot : nullptr;
}

void SdlRenderer::drawText(const Node& n, const WorldXform& w, const ScreenFit& fit) {
    if (n.text.empty() || n.color.a <= 0.001f) return;
    float sx = std::fabs(w.scale.x), sy = std::fabs(w.scale.y);
    int fontPx = static_cast<int>(std::round(n.fontSize * sy * fit.ppu));
    int boxW = static_cast<int>(std::round(n.size.x * sx * fit.ppu));
    int boxH = static_cast<int>(std::round(n.size.y * sy * fit.ppu));
    if (fontPx < 2 || boxW < 2 || boxH < 1) return;
    Texture* t = textTexture(n, fontPx, boxW, boxH);
    if (!t) return;
    SDL_SetTextureAlphaMod(t->tex, to8(n.color.a));
    Vec2 c = fit.toPixels(w.centre);
    // A text taller than its box overflows evenly (middle) or downward (top), as it was laid out.
    float top = c.y - static_cast<float>(boxH) * 0.5f;
    if (n.valign == VAlign::Middle) top = c.y - static_cast<float>(t->h) * 0.5f;
    else if (n.valign == VAlign::Bottom) top = c.y + static_cast<float>(boxH) * 0.5f - static_cast<float>(t->h);
    SDL_FRect dst{c.x - static_cast<float>(t->w) * 0.5f, top, static_cast<float>(t->w), static_cast<float>(t->h)};
    SDL_FPoint centre{static_cast<float>(t->w) * 0.5f, c.y - top};
    SDL_RenderCopyExF(renderer_, t->tex, nullptr, &dst, -w.rotation, &centre, SDL_FLIP_NONE);
}

void SdlRenderer::trimCaches() {
    // Keep what the last few hundred frames used; pictures and labels of other screens go.
    if (pictures_.size() + texts_.size() < 600) return;
    for (auto* cache : {&pictures_, &texts_}) {
        for (auto it = cache->begin(); it != cache->end();) {
            if (frameCount_ - lastUsed_[it->first] > 120) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                lastUsed_.erase(it->first);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool SdlRenderer::savePNG(const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0 &&
           writeFastPng(file, pixels.data(), w, h, w * 4);
}
