// What draws a frame: the SDL face implements it (window or software surface).
#pragma once
#include <filesystem>

class Node;
#include "engine/screen_fit.h"

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the scene tree, then the overlay tree, on a cleared frame.
    virtual void render(const Node* scene, const Node* overlay, const ScreenFit& fit) = 0;
    virtual void present() {}
    virtual bool savePNG(const std::filesystem::path& file) = 0;
    // A new scene was loaded: what only the old one drew may go.
    virtual void sceneChanged() {}
    // The last render() left the frame as it was: pictures it needs are still being made. The next
    // frame should come soon and draw again.
    virtual bool held() const { return false; }
};
