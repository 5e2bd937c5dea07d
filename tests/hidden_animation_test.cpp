// Hidden animations cost nothing: an endless loop with no callbacks whose nodes are all hidden does
// not run and does not keep the window awake; shown again, it is exactly where it would have been.
#include <gtest/gtest.h>

#include <memory>

#include "engine/node.h"
#include "engine/tween.h"

namespace {

struct Stage {
    Node window{NodeKind::Panel, "window"};
    Node* label = nullptr;
    TweenManager tweens;
    Stage() { label = window.addChild(std::make_unique<Node>(NodeKind::Text, "label")); }
    // The map's pulse: to red and back, 0.5 s each way, for ever.
    void pulse() {
        tweens.sequence()
            ->append(Tweener::color(label, {1, 0, 0, 1}, 0.5f, Ease::Linear))
            .append(Tweener::color(label, {1, 1, 1, 1}, 0.5f, Ease::Linear))
            .setLoops(-1);
    }
    void run(int fromFrame, int toFrame) {
        for (int f = fromFrame + 1; f <= toFrame; ++f) {
            tweens.setTime(f / 60.0);
            tweens.advance(f / 60.0);
        }
    }
};

}  // namespace

TEST(HiddenAnimations, AnEndlessPulseOfAHiddenWindowSleepsAndResumesInPhase) {
    for (int hiddenFrames : {1, 17, 60, 61, 600, 36000}) {
        Stage seen, hidden;
        seen.pulse();
        hidden.pulse();
        seen.run(0, 10);
        hidden.run(0, 10);
        hidden.window.shown = false;
        EXPECT_FALSE(hidden.tweens.animating()) << "nothing to see keeps nothing awake";
        const Color before = hidden.label->color;
        hidden.run(10, 10 + hiddenFrames);
        EXPECT_EQ(hidden.label->color, before) << "asleep while hidden";
        seen.run(10, 10 + hiddenFrames + 1);
        hidden.window.shown = true;
        EXPECT_TRUE(hidden.tweens.animating());
        hidden.run(10 + hiddenFrames, 10 + hiddenFrames + 1);
        EXPECT_NEAR(hidden.label->color.g, seen.label->color.g, 1e-4) << "after " << hiddenFrames << " hidden frames";
    }
}

TEST(HiddenAnimations, WhatCanBeFeltOrEndsKeepsRunningWhileHidden) {
    Stage s;
    int calls = 0;
    s.tweens.sequence()->append(Tweener::color(s.label, {1, 0, 0, 1}, 0.25f)).appendCallback([&] { ++calls; }).setLoops(-1);
    auto fade = s.tweens.color(s.label, {0, 0, 0, 0}, 1.0f);
    s.window.shown = false;
    EXPECT_TRUE(s.tweens.animating()) << "a loop with a callback has effects beyond its nodes";
    s.run(0, 60);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(fade->active()) << "a tween that ends runs to its end, hidden or not";
}
