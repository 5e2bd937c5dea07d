// How the 640 x 1136 reference canvas sits in the safe area: scaled uniformly to fit, centred.
// Wide screens show 1136 units of height and more than 640 of width; tall screens 640 of width and
// more than 1136 of height.
#pragma once
#include "engine/vec2.h"

struct ScreenFit {
    int widthPx = 720, heightPx = 1280;
    float ppu = 1;         // pixels per canvas unit
    Vec2 visible;          // the visible area in canvas units

    static ScreenFit forSafeArea(int w, int h);
    // Canvas units (origin at the centre, y up) of a pixel (origin top left), and back.
    Vec2 toCanvas(float px, float py) const;
    Vec2 toPixels(Vec2 canvas) const;
};
