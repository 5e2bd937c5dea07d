// The toolkit's tap guard: what just appeared takes no tap for the guard time, and only that.
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/tap_guard.h"

namespace {

struct Tree {
    Node root{NodeKind::Panel, "root"};
    Node* window;
    Node* back;
    Tree() {
        window = root.addChild(std::make_unique<Node>(NodeKind::Panel, "window"));
        back = window->addChild(std::make_unique<Node>(NodeKind::Image, "back"));
        back->blocker = true;
        window->shown = false;
    }
    std::vector<const Node*> roots() const { return {&root}; }
};

}  // namespace

TEST(TapGuard, AWindowTakesNoTapForTheGuardTimeAfterItAppears) {
    struct Case {
        double tapAt;
        bool swallowed;
    };
    for (const Case& c : {Case{1.0, true}, Case{1.15, true}, Case{1.0 + 17.0 / 60, true}, Case{1.0 + 18.0 / 60, false},
                          Case{5.0, false}}) {
        SCOPED_TRACE(c.tapAt);
        Tree t;
        TapGuard g;
        g.setSeconds(0.3);
        g.reset(t.roots());
        EXPECT_FALSE(g.guarded(0.5));
        t.window->shown = true;
        g.track(t.roots(), 1.0);
        for (double f = 1.0; f < c.tapAt; f += 1.0 / 60) g.track(t.roots(), f);  // frames go by
        EXPECT_EQ(g.guarded(c.tapAt), c.swallowed);
    }
}

TEST(TapGuard, OnlyAppearingCounts) {
    Tree t;
    TapGuard g;
    g.setSeconds(0.3);
    t.window->shown = true;
    g.reset(t.roots());  // a scene's first look has not just opened
    EXPECT_FALSE(g.guarded(0.0));

    t.back->shown = false;  // hidden under a shown parent: gone
    g.track(t.roots(), 1.0);
    t.back->shown = true;
    t.window->shown = false;  // hidden parent: still gone
    g.track(t.roots(), 2.0);
    EXPECT_FALSE(g.guarded(2.1));
    t.window->shown = true;
    g.track(t.roots(), 3.0);
    EXPECT_TRUE(g.guarded(3.1)) << "shown again is appearing again";
    g.track(t.roots(), 3.2);
    EXPECT_TRUE(g.guarded(3.25)) << "staying shown keeps its first time";
    EXPECT_FALSE(g.guarded(3.3));

    TapGuard off;  // a scene without the setting guards nothing
    off.track(t.roots(), 4.0);
    EXPECT_FALSE(off.guarded(4.0));
}
