// Drives a scheduler and tweens in frames of 1/60 s, routines before tweens, as the app's frame loop does.
#pragma once
#include <cstdint>

#include "engine/routine.h"
#include "engine/tween.h"

struct TestClock {
    RoutineScheduler routines;
    TweenManager tweens;
    int64_t frame = 0;
    double time() const { return static_cast<double>(frame) / 60.0; }
    void step() {
        ++frame;
        tweens.setTime(time());
        routines.step(frame, time());
        tweens.advance(time());
    }
    void run(double seconds) {
        int64_t end = frame + static_cast<int64_t>(seconds * 60 + 0.5);
        while (frame < end) step();
    }
};
