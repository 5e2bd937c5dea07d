/*
 * Converts between safe-area pixels and centred canvas units with one uniform scale, so each
 * conversion undoes the other.
 */
#include "engine/screen_fit.h"

ScreenFit ScreenFit::forSafeArea(int w, int h) {
    ScreenFit f;
    f.widthPx = w > 0 ? w : 1;
    f.heightPx = h > 0 ? h : 1;
    float fw = static_cast<float>(f.widthPx), fh = static_cast<float>(f.heightPx);
    // 1136 / 640 is exactly 1.775, where both branches agree. 720 x 1280 gives 1.778, so ppu is
    // 1.125.
    if (static_cast<double>(f.heightPx) / f.widthPx < 1.775) f.ppu = fh / 1136.0f;
    else f.ppu = fw / 640.0f;
    f.visible = {fw / f.ppu, fh / f.ppu};
    return f;
}

Vec2 ScreenFit::toCanvas(float px, float py) const {
    return {(px - static_cast<float>(widthPx) * 0.5f) / ppu, (static_cast<float>(heightPx) * 0.5f - py) / ppu};
}

Vec2 ScreenFit::toPixels(Vec2 c) const {
    return {static_cast<float>(widthPx) * 0.5f + c.x * ppu, static_cast<float>(heightPx) * 0.5f - c.y * ppu};
}
