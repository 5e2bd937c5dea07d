// Tweens and sequences of node colour, local position and scale.
//
// A sequence is a list of steps; a step holds tweeners that run in parallel. append() starts a new
// step, join() adds to the last one, appendInterval() and appendCallback() add a step of their own.
// Each tweener hands back the time it did not use, so an interval followed by a callback fires at the
// exact time, not a frame late. A tweener captures its start value when its step begins.
// setLoops(-1) repeats without end; kill() stops where it is; onComplete runs once at the end.
//
// Defaults: ease OutQuad, one loop. Durations in seconds.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/live_count.h"
#include "engine/vec2.h"

class Node;

enum class Ease { Linear, OutQuad, OutBack, InBack };
float applyEase(Ease ease, float t);

class Tweener {
public:
    enum class Prop { Color, Move, Scale, Wait, Callback };
    Prop prop = Prop::Wait;
    // A plain pointer, safe because a scene's nodes live as long as the scene and its tweens: nodes are
    // added, hidden and shown, never removed. Code that ever removes a node must kill its tweens first
    // (TweenManager::killTweensOf).
    Node* target = nullptr;
    Color toColor;
    Vec2 toVec;
    float duration = 0;
    Ease ease = Ease::OutQuad;
    std::function<void()> callback;

    static Tweener color(Node* n, const Color& to, float duration, Ease e = Ease::OutQuad);
    static Tweener move(Node* n, Vec2 to, float duration, Ease e = Ease::OutQuad);
    static Tweener scale(Node* n, Vec2 to, float duration, Ease e = Ease::OutQuad);

    void begin();
    // Clears the target's scale reach of a scale tween that stops before its end.
    void release();
    // Advances by dt; returns the time left over once it is complete (negative while running).
    double advance(double dt);
    bool done() const { return elapsed_ >= duration; }

private:
    void apply(float t);
    double elapsed_ = 0;
    Color fromColor_;
    Vec2 fromVec_;
    bool fired_ = false;
};

class Sequence {
public:
    Sequence& append(Tweener t);
    Sequence& join(Tweener t);
    Sequence& appendInterval(float seconds);
    Sequence& appendCallback(std::function<void()> f);
    Sequence& setLoops(int loops);  // -1: without end
    Sequence& onComplete(std::function<void()> f);
    void kill() { killed_ = true; }

    bool complete() const { return complete_; }
    bool active() const { return !killed_ && !complete_; }
    bool targets(const Node* node) const;
    // An endless loop with no callbacks whose every node is hidden: nothing it does can be seen or
    // felt, so it need not run until one of its nodes shows again.
    bool dormant() const;
    // An endless loop of colour changes and waits alone (a glow, a pulse): slow enough to be drawn at
    // a few frames a second of its own without anyone seeing steps.
    bool ambient() const;
    // A killed sequence's running scale tweens release their targets' scale reach.
    void releaseKilled();

    // Advances by dt (seconds); runs callbacks and the completion action.
    void advance(double dt);

private:
    std::vector<std::vector<Tweener>> steps_;
    size_t current_ = 0;
    bool started_ = false;
    int loops_ = 1;
    int loopsDone_ = 0;
    bool killed_ = false;
    bool released_ = false;
    bool complete_ = false;
    std::function<void()> onComplete_;
    LiveCount<Sequence> live_;
};

// The tweens of one scene, advanced once per frame after the routines.
class TweenManager {
public:
    // A new, empty sequence that starts playing on the next advance.
    std::shared_ptr<Sequence> sequence();
    // Shorthands: a sequence of one tween.
    std::shared_ptr<Sequence> color(Node* n, const Color& to, float duration, Ease e = Ease::OutQuad);
    std::shared_ptr<Sequence> move(Node* n, Vec2 to, float duration, Ease e = Ease::OutQuad);
    std::shared_ptr<Sequence> scale(Node* n, Vec2 to, float duration, Ease e = Ease::OutQuad);

    // The frame loop sets the frame's time first, so sequences made during the frame count from it.
    void setTime(double now) { now_ = now; }
    // Brings every sequence to `now` (seconds): each advances by the time since it was made or last
    // advanced. A dormant one waits; when its nodes show again it catches up in one step, so it
    // resumes in phase, exactly where it would have been.
    void advance(double now);
    void killAll();
    // Kills every tween that changes `node` (a new tween of a node replaces the old ones).
    void killTweensOf(const Node* node);
    bool animating() const;
    // Something animates, and all of it is ambient (Sequence::ambient).
    bool animatingOnlyAmbient() const;

private:
    struct Entry {
        std::shared_ptr<Sequence> seq;
        double clock;  // the time this sequence has been advanced to
    };
    std::vector<Entry> running_;
    double now_ = 0;
};
