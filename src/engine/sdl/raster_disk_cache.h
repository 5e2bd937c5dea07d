// Rasterised pictures kept on disk between launches, so a second start loads pixels instead of
// rasterising SVG. A file is named by a hash of the picture's content, its pixel size, how it was
// drawn and the version of what made it (SDL_image, SDL_ttf); it carries the same key and a checksum, is written under a
// temporary name and renamed into place, and is ignored (and removed) when any of that does not
// match, so a damaged or half-written file costs one raster, never a wrong picture. Past the size
// cap the least recently used files go.
#pragma once
#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class RasterDiskCache {
public:
    RasterDiskCache(std::filesystem::path dir, uint64_t capBytes);
    // Finishes the writes still queued by storeLater.
    ~RasterDiskCache();
    RasterDiskCache(const RasterDiskCache&) = delete;
    RasterDiskCache& operator=(const RasterDiskCache&) = delete;

    // A file whose header is sound for this key: its size and pixel format, before its pixels are read.
    struct Hit {
        std::filesystem::path path;
        int w = 0, h = 0;
        Uint32 format = 0;
        uint32_t crc = 0;
    };
    // A file with a damaged header, or a size other than its header's, is removed. The raster is at
    // most a pixel wider than asked, and a pixel taller than asked or than `tallest`. Safe from several
    // threads.
    std::optional<Hit> find(uint64_t contentHash, int w, int h, const std::string& variant, int tallest = 0);
    // Reads a hit's pixels into rows `pitch` bytes apart; false (and the file removed) when they do not
    // check out. Safe from several threads.
    bool read(const Hit& hit, void* pixels, int pitch);
    // A new surface, or null when there is no sound file for this key. Safe from several threads.
    SDL_Surface* load(uint64_t contentHash, int w, int h, const std::string& variant);
    // Writes the surface (any 32-bit format). Safe from several threads.
    void store(uint64_t contentHash, int w, int h, const std::string& variant, SDL_Surface* s);
    // The same on a thread of its own, so that the frame waiting for this raster is not held up by
    // the write. Takes the surface: that thread only reads its pixels, and hands it back to be freed
    // by freeWritten() on this thread (freeing an SDL surface unlinks the blits that drew into it,
    // which must not happen while this thread blits).
    void storeLater(uint64_t contentHash, int w, int h, const std::string& variant, SDL_Surface* s);
    // Frees the surfaces written since the last call. Call it from the thread that called storeLater.
    void freeWritten();
    uint64_t bytes() const;

private:
    uint64_t key(uint64_t contentHash, int w, int h, const std::string& variant) const;
    static const std::string& maker(const std::string& variant);
    std::filesystem::path file(uint64_t key) const;
    void trim();
    void discard(const std::filesystem::path& path);
    void write(uint64_t key, Uint32 pixelFormat, int w, int h, const void* pixels, size_t pitch);
    void writeQueued();

    std::filesystem::path dir_;
    uint64_t cap_;
    mutable std::mutex mutex_;
    uint64_t bytes_ = 0;
    bool usable_ = false;

    struct Pending {
        uint64_t key;
        SDL_Surface* surface;
    };
    std::mutex queueMutex_;
    std::condition_variable queued_;
    std::deque<Pending> queue_;
    std::vector<SDL_Surface*> written_;
    bool closing_ = false;
    // A closing cache writes on only this long: what is left is dropped (a later launch makes it
    // again) rather than holding up the end of the game.
    std::chrono::steady_clock::time_point closeBy_;
    std::thread writer_;
};

// FNV-1a, 64 bits: content hashes for cache keys.
uint64_t hash64(const void* data, size_t n, uint64_t h = 1469598103934665603ULL);
