#include "engine/frame_clock.h"

#include <gtest/gtest.h>

namespace {
constexpr double kFrame = FrameClock::FRAME_SECONDS;
}

TEST(FrameClock, APlannedSleepIsPaidInFullWholeFrames) {
    struct Case {
        double planned, elapsed;
        int frames;
    } cases[] = {
        {kFrame, kFrame, 1},  // animating: one frame a step
        {0.5, 0.5, 30},       // an idle half second, however long the plan
        {2.0, 2.0, 120},
        {0.5, 0.1, 6},        // woken early by an event: only the time that passed
        {kFrame, 0.004, 0},   // woken before the frame is due
        {kFrame, 3 * kFrame, 3},  // a slow frame within the lag limit is caught up
    };
    for (const Case& c : cases) {
        FrameClock clock;
        EXPECT_EQ(clock.step(c.planned, c.elapsed), c.frames) << c.planned << " " << c.elapsed;
        EXPECT_LT(clock.owed(), kFrame);
    }
}

TEST(FrameClock, OnlyTimeBeyondThePlanIsAStallAndAStallIsCutAtTheLagLimit) {
    FrameClock clock;
    // A laptop waking after an hour: the half second planned plus at most the lag limit.
    EXPECT_EQ(clock.step(0.5, 3600), static_cast<int>((0.5 + FrameClock::MAX_LAG) / kFrame));
    FrameClock busy;
    EXPECT_EQ(busy.step(kFrame, 10.0), static_cast<int>((kFrame + FrameClock::MAX_LAG) / kFrame + 1e-9));
}

TEST(FrameClock, RealTimeAndGameTimeAgreeOverManyUnevenSteps) {
    FrameClock clock;
    long frames = 0;
    double real = 0;
    // Steps as an idle loop makes them: short animated stretches, half-second sleeps, early wakes.
    const double pattern[][2] = {{kFrame, 0.0171}, {kFrame, 0.0162}, {0.5, 0.5004}, {0.5, 0.2333}, {0.1, 0.1011}};
    for (int i = 0; i < 2000; ++i) {
        const auto& p = pattern[i % 5];
        frames += clock.step(p[0], p[1]);
        real += p[1];
    }
    double game = static_cast<double>(frames) * kFrame;
    EXPECT_LE(game, real + 1e-9) << "game time never runs ahead";
    EXPECT_GT(game, real - kFrame) << "nor falls behind by a frame when nothing stalls";
}

TEST(FrameClock, ResetForgetsTheTimeAway) {
    FrameClock clock;
    clock.step(kFrame, 0.9 * kFrame);
    EXPECT_GT(clock.owed(), 0);
    clock.reset();
    EXPECT_EQ(clock.owed(), 0);
    EXPECT_EQ(clock.step(kFrame, 0.9 * kFrame), 0);
}
