// Draws the node trees with SDL's 2D renderer, in a window or on a software surface (headless).
//
// Implemented: pictures from SVG (rasterised at the device pixel size, cached) and PNG, tint and
// alpha, rotation and scale, plain and rounded rectangles, rich text with <color=...> and Japanese
// line breaking, clipping panels, letterboxing (black outside the canvas), PNG capture of a frame.
// Missing: clipping of rotated panels (the clip is the panel's unrotated rectangle).
#pragma once
#include <SDL.h>

#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/renderer.h"
#include "engine/sdl/fonts.h"

class SdlRenderer final : public Renderer {
public:
    // Headless: a software renderer on a surface of the given size.
    SdlRenderer(std::filesystem::path imagesDir, int width, int height);
    // Window: draws into the window's renderer.
    SdlRenderer(std::filesystem::path imagesDir, SDL_Window* window);
    ~SdlRenderer() override;

    void render(const Node* scene, const Node* overlay, const ScreenFit& fit) override;
    void present() override;
    bool savePNG(const std::filesystem::path& file) override;
    void resize(int width, int height);
    FontLibrary& fonts() { return fonts_; }

private:
    struct Texture {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
    };
    void drawNode(const Node& n, const WorldXform& parent, const ScreenFit& fit, SDL_Rect clip, bool hasClip);
    void drawPicture(const Node& n, const WorldXform& w, const ScreenFit& fit);
    void drawRect(const Node& n, const WorldXform& w, const ScreenFit& fit);
    void drawText(const Node& n, const WorldXform& w, const ScreenFit& fit);
    Texture* picture(const std::string& name, int pw, int ph);
    Texture* textTexture(const Node& n, int fontPx, int boxW, int boxH);
    void trimCaches();

    std::filesystem::path imagesDir_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool ownsRenderer_ = false;
    FontLibrary fonts_;
    std::unordered_map<std::string, Texture> pictures_;
    std::unordered_map<std::string, Vec2> naturalSize_;
    std::unordered_map<std::string, Texture> texts_;
    uint64_t frameCount_ = 0;
    std::unordered_map<std::string, uint64_t> lastUsed_;
};
