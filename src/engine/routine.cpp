#include "engine/routine.h"

#include <algorithm>

namespace {
// A frame time that reaches a wait's end within this margin counts as reached: 90 frames of 1/60 s
// must resume a 1.5 s wait, whatever the rounding of the sum.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void WaitAwaiter::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    RoutineScheduler* s = p.scheduler;
    p.wakeAt = s->now() + (seconds > 0 ? seconds : 0);
    p.readyFrame = s->frame() + 1;
}

bool Routine::ChildAwaiter::await_suspend(Handle awaiting) {
    parent = awaiting;
    auto& pp = parent.promise();
    auto& cp = child.promise();
    cp.scheduler = pp.scheduler;
    cp.parent = parent;
    pp.child = child;
    child.resume();
    if (!child.done()) return true;
    // The child ran to its end in its first step: carry on in the parent at once.
    pp.child = {};
    pp.childError = cp.error;
    child.destroy();
    return false;
}

void Routine::ChildAwaiter::await_resume() const {
    if (!parent) return;
    if (std::exception_ptr err = std::exchange(parent.promise().childError, {})) std::rethrow_exception(err);
}

RoutineId RoutineScheduler::start(Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    h.promise().scheduler = this;
    RoutineId id = nextId_++;
    entries_.push_back({id, h});
    resumeEntry(id, h);
    reap();
    return running(id) ? id : 0;
}

Routine::Handle RoutineScheduler::leaf(Routine::Handle top) {
    Routine::Handle h = top;
    while (h.promise().child) h = h.promise().child;
    return h;
}

void RoutineScheduler::destroyChain(Routine::Handle top) {
    Routine::Handle h = top;
    while (h) {
        Routine::Handle next = h.promise().child;
        h.destroy();
        h = next;
    }
}

void RoutineScheduler::resume(Routine::Handle h) {
    h.resume();
    while (h.done()) {
        std::exception_ptr err = h.promise().error;
        Routine::Handle parent = h.promise().parent;
        if (!parent) {
            if (err) std::rethrow_exception(err);
            return;  // a top routine; reap() frees it
        }
        // The parent resumes at its co_await, which rethrows the child's exception there.
        parent.promise().child = {};
        parent.promise().childError = err;
        h.destroy();
        h = parent;
        h.resume();
    }
}

void RoutineScheduler::resumeEntry(RoutineId id, Routine::Handle h) {
    RoutineId outer = resuming_;
    bool outerStop = stopResuming_;
    resuming_ = id;
    stopResuming_ = false;
    try {
        resume(h);
    } catch (...) {
        resuming_ = outer;
        stopResuming_ = outerStop;
        throw;
    }
    bool stopNow = stopResuming_;
    resuming_ = outer;
    stopResuming_ = outerStop;
    if (stopNow) stop(id);
}

void RoutineScheduler::stop(RoutineId id) {
    if (id != 0 && id == resuming_) {
        stopResuming_ = true;  // destroying a coroutine from inside its own step is undefined
        return;
    }
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end()) return;
    Routine::Handle top = it->top;
    entries_.erase(it);
    destroyChain(top);
}

void RoutineScheduler::clear() {
    std::vector<Entry> all;
    all.swap(entries_);
    for (auto& e : all) destroyChain(e.top);
}

void RoutineScheduler::reap() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->top.done()) {
            it->top.destroy();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void RoutineScheduler::step(int64_t frame, double time) {
    frame_ = frame;
    time_ = time;
    // Routines started during this step run their own first step at start and are not due now.
    std::vector<RoutineId> due;
    for (const auto& e : entries_) {
        const auto& p = leaf(e.top).promise();
        if (frame_ >= p.readyFrame && time_ + kTimeEpsilon >= p.wakeAt) due.push_back(e.id);
    }
    for (RoutineId id : due) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
        if (it == entries_.end()) continue;  // stopped by an earlier routine in this frame
        Routine::Handle top = it->top;
        if (top.done()) continue;
        resumeEntry(id, leaf(top));
    }
    reap();
}

bool RoutineScheduler::running(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id && !e.top.done(); });
}

double RoutineScheduler::nextWake() const {
    double best = -1;
    for (const auto& e : entries_) {
        double w = leaf(e.top).promise().wakeAt;
        if (best < 0 || w < best) best = w;
    }
    return best;
}
