/*
 * Checks the aid that marks the last tap: a pointer node in the app's overlay whose two child
 * rings grow from scale 0 to 1. The harness installs the aid, loads a scene and looks the pointer
 * up by name; the tests then send input and read the pointer's place, the ring scales and the
 * app's idle time. Each input is followed by a frame before the aid is checked.
 */
#include "tools/new_behaviour_script.h"

#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/scene.h"
#include "scene_harness.h"

namespace {

struct AidHarness : SceneHarness {
    // Points into the app's overlay, which owns the node; it stays null when no node has the name,
    // so the first test asserts it.
    Node* pointer = nullptr;
    AidHarness() {
        addPointerAid(app);
        app.loadScene("TitleScene");
        forEachNode(app.overlay(), [&](Node& n) {
            if (n.name == "pointerAidImg") pointer = &n;
        });
    }
    std::vector<float> ringScales() const {
        std::vector<float> out;
        for (const auto& c : pointer->children) out.push_back(c->scale.x);
        return out;
    }
};

}  // namespace

TEST(PointerAid, ThePointerFollowsEachTapAndItsRingsGrowAgain) {
    AidHarness h;
    ASSERT_NE(h.pointer, nullptr);
    EXPECT_FALSE(h.pointer->visible()) << "nothing to show before the first tap";
    h.run("wait 0.5");
    EXPECT_FALSE(h.pointer->visible());

    h.run("tap 100 1200");
    h.app.frame();
    EXPECT_TRUE(h.pointer->visible());
    // The tap is given in window pixels and the node is placed in canvas units, so the expected
    // place goes through the same fit.
    EXPECT_EQ(h.pointer->pos, h.app.fit().toCanvas(100, 1200));
    EXPECT_EQ(h.ringScales(), (std::vector<float>{0, 0}));
    h.wait(1.0);
    // One second is less than GROW_SECONDS, so the rings must be past half but not yet full.
    for (float s : h.ringScales()) {
        EXPECT_GT(s, 0.5f);
        EXPECT_LT(s, 1.0f);
    }
    EXPECT_EQ(h.app.idleSeconds(), 0) << "growing rings keep the window drawing";

    // A tap while they grow moves the pointer and starts them again.
    h.run("tap 600 300");
    h.app.frame();
    EXPECT_EQ(h.pointer->pos, h.app.fit().toCanvas(600, 300));
    EXPECT_EQ(h.ringScales(), (std::vector<float>{0, 0}));
    h.wait(NewBehaviourScript::GROW_SECONDS);
    EXPECT_EQ(h.ringScales(), (std::vector<float>{1, 1}));
    // One more frame after the growth has ended, and the app may report idle time again.
    h.app.frame();
    EXPECT_GT(h.app.idleSeconds(), 0) << "grown, the aid lets an idle window sleep";
    EXPECT_EQ(h.pointer->pos, h.app.fit().toCanvas(600, 300)) << "it stays where the last tap was";
}

TEST(PointerAid, AMouseButtonGoingDownMovesItOnceAndKeysNever) {
    AidHarness h;
    const Vec2 p = h.app.fit().toCanvas(200, 640);
    h.app.pointerMove(p);
    h.app.frame();
    EXPECT_FALSE(h.pointer->visible()) << "moving the mouse is no tap";
    h.app.pointerDown(p);
    h.app.frame();
    EXPECT_EQ(h.pointer->pos, p);
    h.wait(0.5);
    const std::vector<float> grown = h.ringScales();
    h.app.pointerUp(p);
    h.run("key space");
    h.app.frame();
    // Restarted rings would be back near 0, below the scales read after half a second of growth.
    for (size_t i = 0; i < grown.size(); ++i)
        EXPECT_GE(h.ringScales()[i], grown[i]) << "neither the release nor a key starts the rings again";
    EXPECT_EQ(h.pointer->pos, p);
}
