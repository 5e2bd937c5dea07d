#include "services/screen_layout.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/scene.h"

CanvasFit fitCanvas(float w, float h) {
    CanvasFit f;
    // An empty area keeps the default 640 x 1136 canvas, which also avoids dividing by zero.
    if (w <= 0 || h <= 0) return f;
    // 1136 / 640 is 1.775, so anything squatter fixes the height and gains side bars. A 1000 x
    // 1136 area gives bars of (1000 - 640) / 2 = 180 units.
    if (h / w < 1.775f) {
        f.wide = true;
        f.canvasSize = {640, 1136};
        f.sideBarWidth = (w * 1136.0f / h - 640.0f) * 0.5f;
    } else {
        // Taller screens keep the width and grow in height: 1080 x 2160 becomes 640 x 1280.
        f.canvasSize = {640, h / (w / 640.0f)};
    }
    return f;
}

namespace {

// The widest margin the first shade covers: a tablet's (3:4 leaves 106 units a side).
constexpr float kNearShadeWidth = 110;

CanvasFit placeBars(Scene& s, Vec2 safeArea) {
    CanvasFit f = fitCanvas(safeArea.x, safeArea.y);
    float hc = f.canvasSize.y;
    if (f.wide) {
        // Each side bar sits just outside its edge of the reference picture: a shade that deepens over
        // a tablet's margin at most; a wider window's margin goes on darker still (the far bars), so
        // the scene's mirrored copies far from the middle do not read as more of the scene.
        const float near = std::min(f.sideBarWidth, kNearShadeWidth), far = f.sideBarWidth - near;
        for (const char* name : {"rtLeftBarImg", "rtRightBarImg"}) s.node(name).size = {near, 1136};
        s.node("rtLeftBarImg").pos = {-320 - near * 0.5f, 0};
        s.node("rtRightBarImg").pos = {320 + near * 0.5f, 0};
        for (auto [name, side] : {std::pair{"rtLeftFarBarImg", -1.0f}, std::pair{"rtRightFarBarImg", 1.0f}}) {
            if (Node* n = s.find(name)) {
                n->shown = far > 0.5f;
                n->size = {far, 1136};
                n->pos = {side * (320 + near + far * 0.5f), 0};
            }
        }
    }
    s.node("rtUpBarImg").pos = {0, hc * 0.5f};
    s.node("rtDownBarImg").pos = {0, hc * -0.5f};
    return f;
}

// The gallery's nine rows and the liar's poster are laid out for the reference height. A taller screen
// opens the gaps between them (up to kMaxGalleryGap more each, the same again below the poster), so
// the list fills the screen instead of leaving its foot empty.
constexpr int kGalleryRows = 9;
constexpr float kMaxGalleryGap = 24;

// Spread again after a turn of the screen, from the gap of the last spread.
void spreadGallery(Scene& s, float hc, float& lastGap) {
    const float gap = std::clamp((hc - 1136.0f) / (kGalleryRows + 1), 0.0f, kMaxGalleryGap);
    const float more = gap - lastGap;
    lastGap = gap;
    for (int i = 1; i < kGalleryRows; ++i) s.node("rowMgrArray[" + std::to_string(i) + "]").pos.y -= more * static_cast<float>(i);
    s.node("eWantedObj").pos.y -= more * kGalleryRows;
}

}  // namespace

Vec2 setDisplayGame(Scene& s, Vec2 safeArea) {
    CanvasFit f = placeBars(s, safeArea);
    Vec2 c = f.canvasSize;
    float hc = c.y;
    for (const char* name : {"rtFadeImg", "rtWinMessageBackImg", "rtWinMapBackImg", "rtWinItemBackImg",
                             "rtWinMenuBackImg", "rtWinHintBackImg", "rtWinHowtoBackImg", "rtWinConfirmBackImg",
                             "rtWinGetItemBackImg", "rtWinUnlockBackImg", "rtWinQuitBackImg", "rtWinNoteBackImg",
                             "rtWinLogBackImg"})
        s.node(name).size = c;
    float viewH = hc - 113 - 245;
    s.node("vMainObj").pos = {0, hc * 0.5f - 113 - viewH * 0.5f};
    s.node("rtViewMaskImg").size = {c.x, viewH};
    s.node("vWinMessageObj").pos = {0, viewH * -0.5f + 15};
    float maskH = s.node("rtViewMaskImg").size.y;
    s.node("itemFrameImg").pos = {-250, maskH * 0.5f - 70};
    s.node("headerObj").pos = {0, hc * 0.5f};
    s.node("footerObj").pos = {0, hc * -0.5f};
    s.node("adImg").pos = {0, hc * -0.5f};
    return c;
}

Vec2 setDisplayEnding(Scene& s, Vec2 safeArea, float& grayHeight) {
    CanvasFit f = placeBars(s, safeArea);
    float hc = f.canvasSize.y;
    s.node("rtFadeImg").size = f.canvasSize;
    s.node("serifMainObj").pos = {0, hc * -0.5f + 140};
    grayHeight = hc - 550;
    // The cap takes effect above a canvas height of 1400; below that the stage's foot stays 550
    // units above the bottom edge.
    if (grayHeight > 850) grayHeight = 850;
    s.node("grayMainObj").pos = {0, hc * 0.5f - grayHeight};
    s.node("itemFrameImg").pos = {-240, hc * 0.5f - 100};
    return f.canvasSize;
}

Vec2 setDisplayTitle(Scene& s, Vec2 safeArea, float& galleryGap) {
    CanvasFit f = placeBars(s, safeArea);
    float hc = f.canvasSize.y;
    s.node("endingHeaderObj").pos = {0, hc * 0.5f};
    s.node("endingScrollObj").pos = {0, hc * 0.5f - 200};
    s.node("rtEndingScroll").size = {640, hc - 200};
    s.node("rtFadeImg").size = f.canvasSize;
    s.node("rtHowtoBackImg").size = f.canvasSize;
    s.node("mainBgImg").scale = {hc / 1136.0f, hc / 1136.0f};
    s.node("titleLogoObj").pos = {0, hc * 0.5f - 100};
    s.node("footerObj").pos = {0, hc * -0.5f + 170};
    s.node("adImg").pos = {0, hc * -0.5f};
    spreadGallery(s, hc, galleryGap);
    return f.canvasSize;
}
