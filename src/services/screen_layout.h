// Fitting each scene to the device's safe area: the canvas size in canvas units, the bars outside the
// reference picture, and the panels that stick to the top and bottom edges or cover the whole canvas.
#pragma once
#include "engine/node.h"

class Scene;

struct CanvasFit {
    Vec2 canvasSize{640, 1136};
    bool wide = false;     // wider than 640:1136: side bars fill the extra width
    float sideBarWidth = 0;
};

// The shared part: canvas size from the safe area in pixels.
CanvasFit fitCanvas(float safeWidth, float safeHeight);

// Each places the shared bars (rtLeftBarImg, rtRightBarImg, rtUpBarImg, rtDownBarImg), then its own
// scene's panels, and returns the canvas size.
Vec2 setDisplayGame(Scene& scene, Vec2 safeArea);
// Also gives the alien stage height.
Vec2 setDisplayEnding(Scene& scene, Vec2 safeArea, float& grayHeight);
// `galleryGap` is the gap the gallery's rows were last spread by (0 as the scene file has them).
Vec2 setDisplayTitle(Scene& scene, Vec2 safeArea, float& galleryGap);
