#include "engine/sdl/parallel.h"

#include <algorithm>

namespace {

// Threads for `count` jobs, the calling thread included.
int workersFor(int count) {
#ifdef HOSHI_NO_THREADS
    (void)count;
    return 1;
#else
    return std::min({count, 4, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))});
#endif
}

}  // namespace

void parallelFor(int count, const std::function<void(int)>& job) { BackgroundJobs(count, job, true).wait(); }

BackgroundJobs::BackgroundJobs(int count, std::function<void(int)> job, bool callerHelps)
    : count_(count), job_(std::move(job)) {
    int workers = workersFor(count);
    if (workers <= 1) {
        work();  // no thread to spare: all done before the caller goes on
        return;
    }
    for (int t = callerHelps ? 1 : 0; t < workers; ++t) threads_.emplace_back([this] { work(); });
}

void BackgroundJobs::work() {
    for (int i = next_++; i < count_; i = next_++) job_(i);
}

void BackgroundJobs::wait() {
    work();
    for (auto& t : threads_) t.join();
    threads_.clear();
}
