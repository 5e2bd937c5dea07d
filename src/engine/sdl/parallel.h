// Runs a few independent jobs at once on short-lived threads (at most four: a phone has few cores).
// A build without threads (HOSHI_NO_THREADS, e.g. WebAssembly without pthreads) runs them in turn.
#pragma once
#include <functional>

// Calls job(0) .. job(count - 1), each exactly once, and returns when all are done.
// Jobs must not touch shared state without their own locking.
void parallelFor(int count, const std::function<void(int)>& job);
