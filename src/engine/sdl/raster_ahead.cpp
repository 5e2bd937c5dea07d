/*
 * Turns picture requests into surfaces ahead of use. A key moves from `queue_` through `making_`
 * to `made_`, from which take() hands the surface over; a job made in slices stays at the head of
 * `queue_` until it is done. Workers and waiting callers share runOne(), which makes the first
 * job. `mutex_` guards the containers, `bytes_` and `stopping_`; `queued_` wakes the workers,
 * `done_` those who wait for results.
 */
#include "engine/sdl/raster_ahead.h"

#include <algorithm>
#include <iostream>

// Leaves one core to the calling thread: of 4 cores, 3 threads at most; of 2, one. An unknown core
// count comes back as 0, which gives -1 and so no threads. want() starts them.
RasterAhead::RasterAhead(PictureStore& store, int threads)
    : store_(store), threadCount_(std::max(0, std::min(threads, static_cast<int>(std::thread::hardware_concurrency()) - 1))) {}

RasterAhead::~RasterAhead() {
    {
        // Set under the lock, so that no worker can test the flag and then fall asleep after the
        // notify.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropQueue();
    }
    queued_.notify_all();
    for (auto& t : threads_) t.join();
    // No lock is needed here: the workers have been joined.
    for (auto& [key, made] : made_)
        if (made.first.surface) SDL_FreeSurface(made.first.surface);
}

void RasterAhead::want(const std::vector<PictureStore::Request>& requests, bool urgent) {
    std::vector<Job> jobs;
    for (const PictureStore::Request& r : requests) {
        std::string key = r.key();
        // known() locks `mutex_` itself, so the jobs are built before the lock is taken below. The
        // second test catches a key given twice in one call.
        if (known(key) || std::any_of(jobs.begin(), jobs.end(), [&](const Job& j) { return j.request.key() == key; }))
            continue;
        jobs.push_back({r, store_.prepare(r), static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4});
    }
    if (jobs.empty()) return;
    // The largest takes longest: started first, it is not left to run alone at the end.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.bytes > b.bytes; });
    {
        std::lock_guard lock(mutex_);
        for (const Job& j : jobs) bytes_ += j.bytes;
        // An urgent batch keeps its own order but goes ahead of earlier urgent ones.
        if (urgent) queue_.insert(queue_.begin(), jobs.begin(), jobs.end());
        else queue_.insert(queue_.end(), jobs.begin(), jobs.end());
        // No more threads than queued jobs: with 3 allowed and one job queued, a single thread
        // starts.
        while (static_cast<int>(threads_.size()) < std::min(threadCount_, static_cast<int>(queue_.size())))
            threads_.emplace_back([this] { work(); });
    }
    queued_.notify_all();
}

bool RasterAhead::known(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (made_.count(key) || making_.count(key)) return true;
    return std::any_of(queue_.begin(), queue_.end(), [&](const Job& j) { return j.request.key() == key; });
}

void RasterAhead::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        runOne(lock);
    }
}

// Makes the first queued job with the lock let go meanwhile; false when none was queued. Without
// threads, an SVG goes in slices until `until` (none: all of it), and may be left half made.
bool RasterAhead::runOne(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until) {
    if (queue_.empty()) return false;
#ifdef IMG_HAS_SVG_SLICES
    if (threadCount_ == 0) return runSlices(until);
#else
    (void)until;
#endif
    Job job = std::move(queue_.front());
    queue_.pop_front();
    std::string key = job.request.key();
    // Keeps known() true while the lock is let go and the key is in neither `queue_` nor `made_`.
    making_[key] = job.bytes;
    lock.unlock();
    Made made;
    made.surface = store_.make(job.src, job.request, made.fresh);
    lock.lock();
    making_.erase(key);
    keep(key, made, job.bytes);
    return true;
}

// Call with `mutex_` held. A null surface is kept too: a failed picture counts as made, and is not
// tried again until it is taken or cleared.
void RasterAhead::keep(const std::string& key, Made made, size_t bytes) {
    made_[key] = {made, bytes};
    done_.notify_all();
}

#ifdef IMG_HAS_SVG_SLICES
bool RasterAhead::runSlices(std::optional<Clock::time_point> until) {
    // The job stays queued between calls with its slices and its pace, so the next call carries on
    // where this one stopped.
    Job& job = queue_.front();
    if (!job.started) {
        job.started = true;
        job.slices = store_.startSlices(job.src, job.request);
    }
    if (!job.slices) {  // a PNG, or an SVG that fails: made whole (which says why it failed)
        Job whole = std::move(job);
        queue_.pop_front();
        Made made;
        made.surface = store_.make(whole.src, whole.request, made.fresh);
        keep(whole.request.key(), made, whole.bytes);
        return true;
    }
    // A slice is rows' worth of work: the first is a guess; each next is sized by how the last went,
    // to end about `until`.
    constexpr int kFirstSliceRows = 16;
    while (true) {
        int rows = 1 << 30;
        if (until) {
            const double left = std::chrono::duration<double>(*until - Clock::now()).count();
            // With 8 ms left at 3 ms a row, 2 rows are drawn. At least one is, even past the
            // deadline, so each call gets further.
            rows = job.secondsPerRow > 0 ? std::max(1, static_cast<int>(left / job.secondsPerRow)) : kFirstSliceRows;
        }
        const Clock::time_point started = Clock::now();
        if (!IMG_SVGSlicesDraw(job.slices, rows)) break;
        job.secondsPerRow = std::chrono::duration<double>(Clock::now() - started).count() / rows;
        if (until && Clock::now() >= *until) return true;
    }
    Made made;
    made.surface = IMG_SVGSlicesTake(job.slices);
    made.fresh = made.surface != nullptr;
    if (!made.surface) std::cerr << "hoshifuru: cannot load picture " << job.request.name << ": " << IMG_GetError() << "\n";
    // Copied out first: `job` refers into the queue and dies with pop_front().
    std::string key = job.request.key();
    const size_t bytes = job.bytes;
    queue_.pop_front();
    keep(key, made, bytes);
    return true;
}
#endif

bool RasterAhead::makeUntil(Clock::time_point until) {
    std::unique_lock lock(mutex_);
    // With threads this only reports; the workers do the making.
    if (threadCount_ > 0) return !queue_.empty() || !making_.empty();
    while (Clock::now() < until && runOne(lock, until)) {
    }
    return !queue_.empty();
}

void RasterAhead::dropQueue() {
#ifdef IMG_HAS_SVG_SLICES
    for (Job& j : queue_)
        if (j.slices) SDL_FreeSurface(IMG_SVGSlicesTake(j.slices));  // frees the half made one
#endif
    queue_.clear();
}

bool RasterAhead::waitFor(const std::vector<PictureStore::Request>& requests, std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(mutex_);
    auto allMade = [&] {
        return std::all_of(requests.begin(), requests.end(), [&](const PictureStore::Request& r) { return made_.count(r.key()) > 0; });
    };
    while (!allMade()) {
        if (deadline && Clock::now() >= *deadline) return false;
        // No threads: only this one makes them.
        if (threadCount_ == 0) {
            if (runOne(lock, deadline)) continue;
            return allMade();
        }
        // No deadline: this thread helps with what is still queued (without threads, it is the only one).
        if (!deadline && runOne(lock)) continue;
        // With a deadline and workers, this thread only sleeps, as a picture made whole would not
        // stop in time. Without one, an empty queue and nothing being made mean that no notify
        // will come, so the answer is given at once.
        if (deadline) done_.wait_until(lock, *deadline);
        else if (making_.empty() && queue_.empty()) return allMade();
        else done_.wait(lock);
    }
    return true;
}

void RasterAhead::finish() {
    std::unique_lock lock(mutex_);
    while (runOne(lock)) {
    }
    // The queue is empty by now, but workers may still hold the last jobs.
    done_.wait(lock, [&] { return making_.empty() && queue_.empty(); });
}

std::optional<RasterAhead::Made> RasterAhead::take(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = made_.find(key);
    if (it == made_.end()) return std::nullopt;
    Made m = it->second.first;
    bytes_ -= it->second.second;
    made_.erase(it);
    return m;
}

size_t RasterAhead::bytes() const {
    std::lock_guard lock(mutex_);
    return bytes_;
}

void RasterAhead::clear() {
    std::lock_guard lock(mutex_);
    // Jobs in `making_` stay counted, since keep() will still put them in `made_`.
    for (const Job& j : queue_) bytes_ -= j.bytes;
    dropQueue();
    for (auto& [key, made] : made_) {
        if (made.first.surface) SDL_FreeSurface(made.first.surface);
        bytes_ -= made.second;
    }
    made_.clear();
}
