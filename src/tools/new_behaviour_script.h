// The pointer aid, a developer overlay (`--dev-overlay`): a pointer picture jumps to each tap and the
// rings around it grow again from nothing, so a screenshot or a screen recording shows where every
// tap landed. Never part of the player's game.
#pragma once
#include <optional>
#include <vector>

#include "engine/app.h"

class NewBehaviourScript final : public OverlayTool {
public:
    static constexpr float GROW_SECONDS = 2.0f;

    Node* pointerImg = nullptr;  // moved to each tap; hidden until the first
    std::vector<Node*> imgs;     // each grows from nothing to its full size after a tap

    explicit NewBehaviourScript(TweenManager& tweens) : tweens_(tweens) {}
    void update(std::optional<Vec2> pressedAt) override;

private:
    TweenManager& tweens_;
};

// Builds the aid's pictures on top of everything in the app's overlay and attaches it.
void addPointerAid(App& app);
