// Runs a few independent jobs at once on short-lived threads (at most four: a phone has few cores).
// A build without threads (HOSHI_NO_THREADS, e.g. WebAssembly without pthreads) runs them in turn.
#pragma once
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Calls job(0) .. job(count - 1), each exactly once, and returns when all are done.
// Jobs must not touch shared state without their own locking.
void parallelFor(int count, const std::function<void(int)>& job);

// The same, started in the background so that the caller can do other work meanwhile: job(0) ..
// job(count - 1) are taken in order by the threads; wait() (or the destructor) helps with what is
// left and returns when all are done.
class BackgroundJobs {
public:
    BackgroundJobs(int count, std::function<void(int)> job) : BackgroundJobs(count, std::move(job), false) {}
    ~BackgroundJobs() { wait(); }
    BackgroundJobs(const BackgroundJobs&) = delete;
    BackgroundJobs& operator=(const BackgroundJobs&) = delete;
    void wait();

private:
    friend void parallelFor(int, const std::function<void(int)>&);
    // callerHelps: the caller waits at once and is one of the workers.
    BackgroundJobs(int count, std::function<void(int)> job, bool callerHelps);
    void work();

    int count_;
    std::function<void(int)> job_;
    std::atomic<int> next_{0};
    std::vector<std::thread> threads_;
};
