// Pictures made ahead of the frames that need them, on worker threads of their own: what a frame
// lacks goes first, then what the screen may open next (its hidden windows), the largest first. A
// frame takes what is ready; it never makes a picture itself while a window is shown.
// Without threads (the browser) the frames' own thread makes them between frames (makeUntil), an
// SVG a slice at a time where the SVG loader draws in slices, so that no task runs long.
#pragma once
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/sdl/picture_store.h"

class RasterAhead {
public:
    using Clock = std::chrono::steady_clock;

    // Threads: what the frame's own thread leaves of a phone's few cores (0: none, see makeUntil).
    explicit RasterAhead(PictureStore& store, int threads = 3);
    // Drops what is queued, waits for what is being made, frees what is ready.
    ~RasterAhead();
    RasterAhead(const RasterAhead&) = delete;
    RasterAhead& operator=(const RasterAhead&) = delete;

    // Queues the requests not queued, being made or ready yet (their sources read here, on the
    // calling thread). Urgent ones (a frame waits for them) go before all others.
    void want(const std::vector<PictureStore::Request>& requests, bool urgent);
    // Whether all these are made (or failed). Waits for them until `deadline` (none: as long as it
    // takes), making queued ones on the calling thread meanwhile (without threads: until the deadline).
    bool waitFor(const std::vector<PictureStore::Request>& requests, std::optional<Clock::time_point> deadline);
    // A made raster, handed over: null when it failed; nothing when it is not made yet.
    struct Made {
        SDL_Surface* surface = nullptr;
        bool fresh = false;  // rasterised, not read back from the disk cache
    };
    std::optional<Made> take(const std::string& key);
    // Returns when nothing is queued or being made, making queued ones on the calling thread.
    void finish();
    // Without threads: makes what is queued on the calling thread until `until`, in slices that end
    // about then. Whether anything is left to make (with threads: whether they are still at it).
    bool makeUntil(Clock::time_point until);
    bool known(const std::string& key) const;
    // Made and queued, in bytes of pixels.
    size_t bytes() const;
    // Forgets what is queued and frees what is made (a new scene, or a new frame size, wants others);
    // what is being made is kept when done, taken or freed with the next clear.
    void clear();

private:
    struct Job {
        PictureStore::Request request;
        const PictureStore::Source* src;  // read by want(); never moved or changed after
        size_t bytes;
#ifdef IMG_HAS_SVG_SLICES
        // The first queued job, while it is made in slices (by the calling thread only).
        IMG_SVGSlices* slices = nullptr;
        bool started = false;
        double secondsPerRow = 0;  // as the last slice went
#endif
    };
    void work();
    bool runOne(std::unique_lock<std::mutex>& lock, std::optional<Clock::time_point> until = std::nullopt);
#ifdef IMG_HAS_SVG_SLICES
    bool runSlices(std::optional<Clock::time_point> until);
#endif
    void keep(const std::string& key, Made made, size_t bytes);
    void dropQueue();

    PictureStore& store_;
    int threadCount_;
    std::vector<std::thread> threads_;
    mutable std::mutex mutex_;
    std::condition_variable queued_, done_;
    std::deque<Job> queue_;
    std::unordered_map<std::string, size_t> making_;  // key -> bytes
    std::unordered_map<std::string, std::pair<Made, size_t>> made_;
    size_t bytes_ = 0;
    bool stopping_ = false;
};
