/*
 * Changes node colour, position and scale along eased curves as time passes.
 * TweenManager::advance() turns the frame's time into a dt for the sequence at hand,
 * Sequence::advance() feeds it to the tweeners of the current step, and Tweener::advance() writes
 * to the node and hands back the time it did not use, which goes to the next step. Killing a
 * sequence only sets a flag. Scale tweens also keep the node's scaleReach, set in begin() and
 * cleared when they end or are released.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/node.h"

namespace {
constexpr double kTimeEpsilon = 1e-6;
}

// The back eases leave the range 0 to 1: OutBack peaks at about 1.1 near t = 0.58, and InBack, its
// mirror image, dips to about -0.1 near t = 0.42. begin() counts on that tenth for the scale
// reach.
float applyEase(Ease ease, float t) {
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    }
    return t;
}

Tweener Tweener::color(Node* n, const Color& to, float duration, Ease e) {
    Tweener t;
    t.prop = Prop::Color;
    t.target = n;
    t.toColor = to;
    t.duration = duration;
    t.ease = e;
    return t;
}

Tweener Tweener::move(Node* n, Vec2 to, float duration, Ease e) {
    Tweener t;
    t.prop = Prop::Move;
    t.target = n;
    t.toVec = to;
    t.duration = duration;
    t.ease = e;
    return t;
}

Tweener Tweener::scale(Node* n, Vec2 to, float duration, Ease e) {
    Tweener t = move(n, to, duration, e);
    t.prop = Prop::Scale;
    return t;
}

// Runs again on every loop and reads the start from the node as it stands then: a loop of one move
// to x = 10 has nothing left to move on its second pass.
void Tweener::begin() {
    elapsed_ = 0;
    fired_ = false;
    if (!target) return;
    fromColor_ = target->color;
    fromVec_ = prop == Prop::Scale ? target->scale : target->pos;
    if (prop == Prop::Scale) {
        // Back eases pass their end (or start) by about a tenth of the way.
        float overshoot = ease == Ease::OutBack || ease == Ease::InBack ? 0.1f : 0.0f;
        // The largest scale, sign aside, that either axis gets to during the tween: from 1 to 1.2
        // with OutBack it is 1.2 + 0.1 * 0.2 = 1.22.
        float reach = 0;
        for (auto [a, b] : {std::pair{fromVec_.x, toVec.x}, std::pair{fromVec_.y, toVec.y}})
            reach = std::max(reach, std::max(std::fabs(a), std::fabs(b)) + overshoot * std::fabs(b - a));
        target->scaleReach = reach;
    }
}

void Tweener::release() {
    if (target && prop == Prop::Scale && !done()) target->scaleReach = 0;
}

void Tweener::apply(float t) {
    if (!target) return;
    float e = applyEase(ease, t);
    switch (prop) {
        case Prop::Color: target->color = Color::lerp(fromColor_, toColor, e); break;
        case Prop::Move:
            target->pos = {fromVec_.x + (toVec.x - fromVec_.x) * e, fromVec_.y + (toVec.y - fromVec_.y) * e};
            break;
        case Prop::Scale:
            target->scale = {fromVec_.x + (toVec.x - fromVec_.x) * e, fromVec_.y + (toVec.y - fromVec_.y) * e};
            break;
        default: break;
    }
}

double Tweener::advance(double dt) {
    if (prop == Prop::Callback) {
        if (!fired_) {
            fired_ = true;
            if (callback) callback();
        }
        return dt;
    }
    elapsed_ += dt;
    // The tolerance absorbs rounding in the summed frame times: at 0.4999995 of 0.5 s the tween
    // ends now, not a frame later. The leftover is then slightly negative and goes back as 0,
    // since negative means still running.
    if (elapsed_ + kTimeEpsilon >= duration) {
        double left = elapsed_ - duration;
        elapsed_ = duration;
        apply(1);
        if (prop == Prop::Scale && target) target->scaleReach = 0;
        return left < 0 ? 0 : left;
    }
    apply(duration > 0 ? static_cast<float>(elapsed_ / duration) : 1.0f);
    return -1;
}

bool Sequence::targets(const Node* node) const {
    for (const auto& step : steps_)
        for (const auto& t : step)
            if (t.target == node) return true;
    return false;
}

void Sequence::releaseKilled() {
    // Only the current step can hold a scale tween cut short. released_ lets this happen once:
    // TweenManager::advance() calls it twice, and a new tween may set the same node's reach in
    // between.
    if (!killed_ || released_ || complete_ || !started_ || current_ >= steps_.size()) return;
    released_ = true;
    for (auto& t : steps_[current_]) t.release();
}

bool Sequence::dormant() const {
    if (!active() || loops_ >= 0) return false;
    bool anyTarget = false;
    for (const auto& step : steps_)
        for (const auto& t : step) {
            if (t.prop == Tweener::Prop::Callback) return false;
            if (!t.target) continue;
            if (t.target->visible()) return false;
            anyTarget = true;
        }
    return anyTarget;
}

bool Sequence::ambient() const {
    if (!active() || loops_ >= 0) return false;
    for (const auto& step : steps_)
        for (const auto& t : step)
            if (t.prop != Tweener::Prop::Color && t.prop != Tweener::Prop::Wait) return false;
    return true;
}

Sequence& Sequence::append(Tweener t) {
    steps_.push_back({std::move(t)});
    return *this;
}

Sequence& Sequence::join(Tweener t) {
    if (steps_.empty()) return append(std::move(t));
    steps_.back().push_back(std::move(t));
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    Tweener t;
    t.prop = Tweener::Prop::Wait;
    t.duration = seconds;
    return append(std::move(t));
}

Sequence& Sequence::appendCallback(std::function<void()> f) {
    Tweener t;
    t.prop = Tweener::Prop::Callback;
    t.callback = std::move(f);
    return append(std::move(t));
}

// The count is compared after a pass has ended, so 0 plays once, just as 1 does.
Sequence& Sequence::setLoops(int loops) {
    loops_ = loops;
    return *this;
}

Sequence& Sequence::onComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
}

void Sequence::advance(double dt) {
    if (!active()) return;
    if (!started_) {
        started_ = true;
        current_ = 0;
        if (!steps_.empty()) for (auto& t : steps_[0]) t.begin();
    }
    // A loop of nothing but zero-length steps would never use up time.
    int zeroLoops = 0;
    while (active()) {
        if (current_ >= steps_.size()) {
            ++loopsDone_;
            if (loops_ >= 0 && loopsDone_ >= loops_) {
                complete_ = true;
                if (onComplete_) onComplete_();
                return;
            }
            if (steps_.empty() || ++zeroLoops > 1000) return;
            current_ = 0;
            for (auto& t : steps_[0]) t.begin();
        }
        auto& step = steps_[current_];
        double left = dt;
        bool allDone = true;
        // The step lasts as long as its longest tweener, so the smallest leftover counts: with 0.2
        // s and 0.5 s in parallel and a dt of 0.6, the leftovers are 0.4 and 0.1, and the next
        // step gets 0.1.
        double minLeft = dt;
        for (auto& t : step) {
            // A callback's duration is 0, so done() holds before it has run; it is let through,
            // and fired_ keeps it from running twice while the rest of its step goes on.
            if (t.done() && t.prop != Tweener::Prop::Callback) continue;
            double l = t.advance(dt);
            if (l < 0) allDone = false;
            else minLeft = std::min(minLeft, l);
        }
        if (!allDone) return;
        left = minLeft;
        if (killed_) return;  // a callback killed its own sequence
        ++current_;
        if (current_ < steps_.size()) for (auto& t : steps_[current_]) t.begin();
        dt = left;
        if (dt > 0) zeroLoops = 0;
    }
}

std::shared_ptr<Sequence> TweenManager::sequence() {
    auto s = std::make_shared<Sequence>();
    // The clock starts at now_: made after setTime(2.0), a sequence gets no time from advance(2.0)
    // and first moves in the next frame.
    running_.push_back({s, now_});
    return s;
}

std::shared_ptr<Sequence> TweenManager::color(Node* n, const Color& to, float duration, Ease e) {
    auto s = sequence();
    s->append(Tweener::color(n, to, duration, e));
    return s;
}

std::shared_ptr<Sequence> TweenManager::move(Node* n, Vec2 to, float duration, Ease e) {
    auto s = sequence();
    s->append(Tweener::move(n, to, duration, e));
    return s;
}

std::shared_ptr<Sequence> TweenManager::scale(Node* n, Vec2 to, float duration, Ease e) {
    auto s = sequence();
    s->append(Tweener::scale(n, to, duration, e));
    return s;
}

void TweenManager::advance(double now) {
    now_ = now;
    // Before anything begins this frame: a new tween of a node may replace a killed one.
    for (auto& e : running_) e.seq->releaseKilled();
    // Index loop: a callback may make new sequences, which start from `now` and so do not move yet.
    for (size_t i = 0; i < running_.size(); ++i) {
        // A copy of the pointer, because a callback may grow or clear running_ meanwhile. For the
        // same reason the clock is written before the sequence advances: entry i may be gone
        // afterwards.
        auto seq = running_[i].seq;
        if (seq->dormant()) continue;
        double dt = now - running_[i].clock;
        running_[i].clock = now;
        if (dt > 0) seq->advance(dt);
    }
    for (auto& e : running_) e.seq->releaseKilled();
    running_.erase(std::remove_if(running_.begin(), running_.end(), [](const Entry& e) { return !e.seq->active(); }),
                   running_.end());
}

// Ends the whole sequence, tweens of other nodes included, even when the step that uses `node`
// lies ahead. The entry stays until the next advance(), which releases its scale reach.
void TweenManager::killTweensOf(const Node* node) {
    for (auto& e : running_)
        if (e.seq->targets(node)) e.seq->kill();
}

void TweenManager::killAll() {
    for (auto& e : running_) e.seq->kill();
    running_.clear();
}

bool TweenManager::animating() const {
    return std::any_of(running_.begin(), running_.end(),
                       [](const Entry& e) { return e.seq->active() && !e.seq->dormant(); });
}

bool TweenManager::animatingOnlyAmbient() const {
    bool any = false;
    for (const Entry& e : running_) {
        if (!e.seq->active() || e.seq->dormant()) continue;
        if (!e.seq->ambient()) return false;
        any = true;
    }
    return any;
}
