#include "engine/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace {
// 60 steps of 1/60 s must make 60 frames, whatever the rounding of the sum.
constexpr double kTimeEpsilon = 1e-9;
}

int FrameClock::step(double planned, double elapsed) {
    owed_ += std::max(0.0, elapsed);
    owed_ = std::min(owed_, std::max(0.0, planned) + MAX_LAG);
    int frames = static_cast<int>(std::floor((owed_ + kTimeEpsilon) / FRAME_SECONDS));
    owed_ = std::max(0.0, owed_ - frames * FRAME_SECONDS);
    return frames;
}
