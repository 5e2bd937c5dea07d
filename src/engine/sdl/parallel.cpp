#include "engine/sdl/parallel.h"

#include <algorithm>
#include <atomic>
#ifndef HOSHI_NO_THREADS
#include <thread>
#include <vector>
#endif

void parallelFor(int count, const std::function<void(int)>& job) {
#ifndef HOSHI_NO_THREADS
    int workers = std::min({count, 4, static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))});
    if (workers > 1) {
        std::atomic<int> next{0};
        auto work = [&] {
            for (int i = next++; i < count; i = next++) job(i);
        };
        std::vector<std::thread> threads;
        for (int t = 1; t < workers; ++t) threads.emplace_back(work);
        work();
        for (auto& t : threads) t.join();
        return;
    }
#endif
    for (int i = 0; i < count; ++i) job(i);
}
