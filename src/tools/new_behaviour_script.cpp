#include "tools/new_behaviour_script.h"

#include <memory>

#include "engine/node.h"

void NewBehaviourScript::update(std::optional<Vec2> pressedAt) {
    if (!pressedAt || !pointerImg) return;
    // Canvas units are already centred on the canvas: the tap's point is the picture's place.
    pointerImg->pos = *pressedAt;
    pointerImg->shown = true;
    // A tween to full size would show nothing after the first tap: each tap starts the rings anew.
    for (Node* img : imgs) {
        tweens_.killTweensOf(img);
        img->scale = {0, 0};
        tweens_.scale(img, {1, 1}, GROW_SECONDS);
    }
}

void addPointerAid(App& app) {
    auto aid = std::make_unique<NewBehaviourScript>(app.overlayTweens());
    auto pointer = std::make_unique<Node>(NodeKind::Image, "pointerAidImg");
    pointer->picture = "dev/pointer.svg";
    pointer->size = {48, 48};
    pointer->shown = false;
    for (float side : {96.0f, 160.0f}) {
        auto ring = std::make_unique<Node>(NodeKind::Image, "pointerAidRing");
        ring->picture = "dev/pointer_ring.svg";
        ring->size = {side, side};
        aid->imgs.push_back(pointer->addChild(std::move(ring)));
    }
    aid->pointerImg = app.overlay().addChild(std::move(pointer));
    app.addOverlayTool(std::move(aid));
}
