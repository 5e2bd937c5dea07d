/*
 * Drives coroutine routines and tweens on a test clock that steps 60 frames a second, and checks
 * on which frame each thing happens. The small coroutines at the top write the clock's frame
 * number into a log or list owned by the test, which then compares it with exact values. The tween
 * tests build sequences on a bare node, run the clock and read the node's fields back. Each test
 * makes its own clock, so frame counts start from 0.
 */
#include <gtest/gtest.h>

#include "test_clock.h"

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/routine.h"
#include "engine/tween.h"

namespace {

using Clock = TestClock;

// Leaves three entries: the frame it started on, the frame the wait ended on and the one after.
// The clock and the list are held by reference across suspensions, so both must outlive the
// routine.
Routine recordAfter(Clock& c, double seconds, std::vector<int64_t>& frames) {
    frames.push_back(c.frame);
    co_await wait(seconds);
    frames.push_back(c.frame);
    co_await nextFrame();
    frames.push_back(c.frame);
}

Routine child(Clock& c, std::vector<std::string>& log) {
    log.push_back("child " + std::to_string(c.frame));
    co_await wait(0.5);
    log.push_back("child done " + std::to_string(c.frame));
}

// Awaiting the child runs its first step at once, and its end resumes the parent within the same
// frame.
Routine parent(Clock& c, std::vector<std::string>& log) {
    log.push_back("parent " + std::to_string(c.frame));
    co_await child(c, log);
    log.push_back("parent resumed " + std::to_string(c.frame));
}

// The wait comes first so that the throw happens in a later step, out of the clock's run and not
// out of start.
Routine thrower() {
    co_await wait(0.1);
    throw std::runtime_error("boom");
}

}  // namespace

TEST(Routine, WaitsResumeOnTheFirstFrameAtOrAfterTheirEnd) {
    for (double seconds : {1.5, 0.25, 2.0, 1.0 / 60.0, 0.01}) {
        Clock c;
        c.run(0.1);  // start mid-run, at frame 6
        std::vector<int64_t> frames;
        c.routines.start(recordAfter(c, seconds, frames));
        ASSERT_EQ(frames.size(), 1u) << "the first step runs at once";
        c.run(3);
        ASSERT_EQ(frames.size(), 3u);
        // 1.5 s is 90 frames, so frame 96; 0.01 s is 0.6 of a frame, rounded up to frame 7. The
        // small subtraction keeps a product a hair above a whole number from rounding up to one
        // frame too many.
        int64_t expected = 6 + static_cast<int64_t>(std::ceil(seconds * 60 - 1e-6));
        EXPECT_EQ(frames[1], std::max<int64_t>(expected, 7)) << seconds;
        EXPECT_EQ(frames[2], frames[1] + 1) << "nextFrame resumes on the following frame";
    }
}

TEST(Routine, ChildRunsInsideParentAndStopKillsBoth) {
    Clock c;
    std::vector<std::string> log;
    c.routines.start(parent(c, log));
    c.run(1);
    EXPECT_EQ(log, (std::vector<std::string>{"parent 0", "child 0", "child done 30", "parent resumed 30"}));
    EXPECT_EQ(c.routines.count(), 0u);

    log.clear();
    RoutineId id = c.routines.start(parent(c, log));
    c.run(0.2);
    // Stopped 12 frames in, while the child still waits for its 30th: the two opening entries stay
    // the only ones, though the next run goes well past that point.
    c.routines.stop(id);
    c.run(1);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(c.routines.count(), 0u);
}

TEST(Routine, ExceptionsSurfaceFromTheStep) {
    Clock c;
    c.routines.start(thrower());
    EXPECT_THROW(c.run(1), std::runtime_error);
}

TEST(Tween, SequenceKeepsItsTimesToTheFrame) {
    Clock c;
    Node node(NodeKind::Image, "n");
    int64_t callbackFrame = -1, completeFrame = -1;
    auto seq = c.tweens.sequence();
    // The move ends at 0.5 s, the interval at 1.5 s (frame 90, the callback) and the scale at 2 s
    // (frame 120, completion).
    seq->append(Tweener::move(&node, {100, 0}, 0.5f, Ease::Linear))
        .appendInterval(1.0f)
        .appendCallback([&] { callbackFrame = c.frame; })
        .append(Tweener::scale(&node, {2, 2}, 0.5f))
        .onComplete([&] { completeFrame = c.frame; });
    c.run(0.25);
    EXPECT_NEAR(node.pos.x, 50, 0.01) << "linear halfway";
    c.run(3);
    EXPECT_EQ(callbackFrame, 90);
    EXPECT_EQ(completeFrame, 120);
    EXPECT_FLOAT_EQ(node.pos.x, 100);
    EXPECT_FLOAT_EQ(node.scale.x, 2);
}

TEST(Tween, EndlessLoopsRestartAndKillStops) {
    Clock c;
    Node node(NodeKind::Image, "n");
    node.color = {1, 1, 1, 1};
    int loops = 0;
    auto seq = c.tweens.sequence();
    seq->append(Tweener::color(&node, {0, 0, 0, 1}, 0.5f, Ease::Linear))
        .append(Tweener::color(&node, {1, 1, 1, 1}, 0.5f, Ease::Linear))
        .appendCallback([&] { ++loops; })
        .setLoops(-1);
    c.run(10);
    // One pass is two fades of 0.5 s, so ten seconds hold ten passes, the last ending on the final
    // frame.
    EXPECT_EQ(loops, 10);
    EXPECT_TRUE(c.tweens.animating());
    c.run(0.25);
    seq->kill();
    float r = node.color.r;
    c.run(1);
    EXPECT_FLOAT_EQ(node.color.r, r);
    EXPECT_FALSE(c.tweens.animating());
}

// Only endless colour loops may be drawn at a glow's few frames a second: anything that moves or
// ends, or calls back, keeps every frame.
TEST(Tween, OnlyEndlessColourLoopsAreAmbient) {
    struct Case {
        const char* what;
        std::function<void(Sequence&, Node&)> build;
        bool ambient;
    } cases[] = {
        {"a colour pulse", [](Sequence& s, Node& n) { s.append(Tweener::color(&n, {0, 0, 0, 1}, 1)).appendInterval(0.5f).setLoops(-1); }, true},
        {"a pulse that ends", [](Sequence& s, Node& n) { s.append(Tweener::color(&n, {0, 0, 0, 1}, 1)).setLoops(3); }, false},
        {"a bob", [](Sequence& s, Node& n) { s.append(Tweener::move(&n, {0, 10}, 1)).setLoops(-1); }, false},
        {"a breath", [](Sequence& s, Node& n) { s.append(Tweener::scale(&n, {1.1f, 1.1f}, 1)).setLoops(-1); }, false},
        {"a pulse that calls back", [](Sequence& s, Node& n) { s.append(Tweener::color(&n, {0, 0, 0, 1}, 1)).appendCallback([] {}).setLoops(-1); }, false},
    };
    for (const Case& c : cases) {
        Clock clock;
        Node node(NodeKind::Image, "n");
        // This glow is ambient itself, so the answer for both together depends on the case's
        // sequence alone.
        auto glow = clock.tweens.sequence();
        glow->append(Tweener::color(&node, {1, 0, 0, 1}, 1)).setLoops(-1);
        auto seq = clock.tweens.sequence();
        c.build(*seq, node);
        // Short enough that the pulse with three loops is still running when asked.
        clock.run(0.1);
        EXPECT_EQ(seq->ambient(), c.ambient) << c.what;
        EXPECT_EQ(clock.tweens.animatingOnlyAmbient(), c.ambient) << c.what << " beside a glow";
        seq->kill();
        EXPECT_TRUE(clock.tweens.animatingOnlyAmbient()) << "the glow alone";
        glow->kill();
        EXPECT_FALSE(clock.tweens.animatingOnlyAmbient()) << "nothing animates";
    }
}

TEST(Tween, EasesStartAndEndInPlaceAndBackOvershoots) {
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutBack, Ease::InBack}) {
        EXPECT_NEAR(applyEase(e, 0), 0, 1e-6);
        EXPECT_NEAR(applyEase(e, 1), 1, 1e-6);
    }
    // Eased values are not clamped to 0..1: OutBack passes its target before settling, and InBack
    // first dips below its start.
    EXPECT_GT(applyEase(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(applyEase(Ease::InBack, 0.3f), 0.0f);
}
