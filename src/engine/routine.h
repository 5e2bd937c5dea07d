// Timed step routines: C++20 coroutines resumed by the frame loop.
//
//   Routine fadeDayAnime() { ...; co_await wait(1.5); ...; co_await nextFrame(); ... }
//   routines.start(fadeDayAnime());
//
// Starting a routine runs its first step at once. `wait(s)` resumes it on the first frame whose time
// has reached the wait's end; `nextFrame()` (and `wait(0)`) on the next frame. A routine may await
// another Routine, which then runs as its child; the parent resumes in the same frame the child ends.
// An exception a child throws is rethrown in its parent at the `co_await`, so the parent's `catch`
// sees it; one that no routine catches surfaces from the scheduler's start() or step(). A Routine does
// nothing until it is started or awaited, so dropping one is a compile error. Routines die with their
// scheduler (the scene).
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/live_count.h"

class RoutineScheduler;

class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        double wakeAt = 0;          // resume once the frame time reaches this
        int64_t readyFrame = 0;     // ... and never in the frame it suspended in
        std::coroutine_handle<promise_type> parent;  // set while a parent awaits this routine
        std::coroutine_handle<promise_type> child;   // set while this routine awaits a child
        std::exception_ptr error;       // what this routine threw, for whoever resumes it
        std::exception_ptr childError;  // what its child threw, rethrown at the parent's co_await
        LiveCount<promise_type> live;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a child of the awaiting one.
    struct ChildAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() const;
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release(), {}}; }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};
inline WaitAwaiter wait(double seconds) { return WaitAwaiter{seconds}; }
inline WaitAwaiter nextFrame() { return WaitAwaiter{0}; }

using RoutineId = uint64_t;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler() { clear(); }

    // Runs the routine's first step now; returns an id for stop() (0 if it already finished).
    RoutineId start(Routine routine);
    void stop(RoutineId id);
    void clear();

    // Advances to the frame at `time` (seconds) and resumes every routine that is due.
    void step(int64_t frame, double time);
    // Sets the clock without resuming anything: a scene's routines start at the app's time, not at 0
    // (a wait begun at a scene's start would otherwise end at once in any scene but the first).
    void setClock(int64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }

    double now() const { return time_; }
    int64_t frame() const { return frame_; }
    bool running(RoutineId id) const;
    size_t count() const { return entries_.size(); }
    // The earliest time at which some routine wants to run (for an idle window), or a negative value.
    double nextWake() const;

private:
    friend struct WaitAwaiter;
    friend struct Routine::ChildAwaiter;
    struct Entry {
        RoutineId id;
        Routine::Handle top;   // the routine started by start()
    };
    // Resumes `h` and, while it finishes as someone's child, its parents in turn.
    void resume(Routine::Handle h);
    void resumeEntry(RoutineId id, Routine::Handle h);
    static Routine::Handle leaf(Routine::Handle top);
    static void destroyChain(Routine::Handle top);
    void reap();

    std::vector<Entry> entries_;
    RoutineId resuming_ = 0;          // the routine whose step is running now
    bool stopResuming_ = false;       // it asked to stop itself: free it once its step returns
    RoutineId nextId_ = 1;
    int64_t frame_ = 0;
    double time_ = 0;
};
