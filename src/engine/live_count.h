// How many objects of a kind are alive: a member that counts itself, copies included. The soak checks
// with it that no routine or tween outlives its scene.
#pragma once

template <class Tag>
struct LiveCount {
    LiveCount() { ++alive; }
    LiveCount(const LiveCount&) { ++alive; }
    LiveCount& operator=(const LiveCount&) = default;
    ~LiveCount() { --alive; }
    static inline long alive = 0;
};
