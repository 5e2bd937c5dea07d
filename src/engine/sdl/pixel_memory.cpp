#include "engine/sdl/pixel_memory.h"

#include <SDL.h>

#if defined(__linux__) && defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#define HOSHI_PIXEL_MEMORY 1
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>
#endif

namespace PixelMemory {

#ifdef HOSHI_PIXEL_MEMORY
namespace {

// Smaller blocks come and go in the heap's own bins, which they fit again.
constexpr size_t LARGE = 64u << 10;
// Address space only: pages are made usable as the block grows, a megabyte at a time. A draw of the
// largest frame needs a few tens of megabytes at most; past this, SDL allocates as before.
constexpr size_t RESERVE = size_t{256} << 20;
constexpr size_t COMMIT_STEP = 1u << 20;
// Blocks this large (a picture, a label, a frame) are mapped with their pages made at once: SDL
// clears each new surface, and taking its pages one fault at a time costs more than the clearing.
constexpr size_t POPULATED = 256u << 10;
// Before each allocation: its size. Keeps what follows aligned for SDL's SIMD blits.
constexpr size_t HEADER = 64;

SDL_malloc_func realMalloc;
SDL_calloc_func realCalloc;
SDL_realloc_func realRealloc;
SDL_free_func realFree;

// One bump block: allocations go one after another and it starts again from the bottom once
// nothing in it is alive (a draw frees its surfaces before it returns).
struct Scratch {
    std::mutex lock;
    char* base = nullptr;
    size_t committed = 0;
    size_t top = 0;
    size_t live = 0;
    size_t highWater = 0;
    size_t served = 0;
};
Scratch scratch;
thread_local int scopeDepth = 0;

bool inScratch(const void* p) {
    auto* c = static_cast<const char*>(p);
    return scratch.base && c >= scratch.base && c < scratch.base + RESERVE;
}

size_t roundUp(size_t n, size_t step) { return (n + step - 1) / step * step; }

void* scratchAlloc(size_t n) {
    if (n > RESERVE / 2) return nullptr;
    size_t need = HEADER + roundUp(n, HEADER);
    std::lock_guard<std::mutex> hold(scratch.lock);
    if (need > RESERVE - scratch.top) return nullptr;
    size_t end = scratch.top + need;
    if (end > scratch.committed) {
        size_t grown = std::min(RESERVE, roundUp(end, COMMIT_STEP));
        if (mprotect(scratch.base + scratch.committed, grown - scratch.committed, PROT_READ | PROT_WRITE) != 0)
            return nullptr;
        scratch.committed = grown;
    }
    char* at = scratch.base + scratch.top;
    std::memcpy(at, &n, sizeof n);
    scratch.top = end;
    scratch.highWater = std::max(scratch.highWater, end);
    ++scratch.live;
    ++scratch.served;
    return at + HEADER;
}

size_t scratchSize(const void* p) {
    size_t n;
    std::memcpy(&n, static_cast<const char*>(p) - HEADER, sizeof n);
    return n;
}

void scratchFree() {
    std::lock_guard<std::mutex> hold(scratch.lock);
    if (--scratch.live == 0) scratch.top = 0;
}

std::mutex populatedLock;
std::unordered_set<void*> populated;

size_t mappedLength(size_t n) { return roundUp(HEADER + n, 4096); }

void* populatedAlloc(size_t n) {
    void* m = mmap(nullptr, mappedLength(n), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (m == MAP_FAILED) return nullptr;
    std::memcpy(m, &n, sizeof n);
    void* p = static_cast<char*>(m) + HEADER;
    std::lock_guard<std::mutex> hold(populatedLock);
    populated.insert(p);
    return p;
}

// True when p was one of ours (and is now unmapped).
bool populatedFree(void* p) {
    if (!p) return false;
    {
        std::lock_guard<std::mutex> hold(populatedLock);
        if (populated.erase(p) == 0) return false;
    }
    munmap(static_cast<char*>(p) - HEADER, mappedLength(scratchSize(p)));
    return true;
}

bool isPopulated(void* p) {
    std::lock_guard<std::mutex> hold(populatedLock);
    return populated.count(p) != 0;
}

void* SDLCALL hookMalloc(size_t n) {
    if (scopeDepth > 0 && n >= LARGE)
        if (void* p = scratchAlloc(n)) return p;
    if (n >= POPULATED)
        if (void* p = populatedAlloc(n)) return p;
    return realMalloc(n);
}

void* SDLCALL hookCalloc(size_t count, size_t size) {
    size_t n = 0;
    if (scopeDepth > 0 && !__builtin_mul_overflow(count, size, &n) && n >= LARGE)
        if (void* p = scratchAlloc(n)) return std::memset(p, 0, n);
    if (n >= POPULATED)
        if (void* p = populatedAlloc(n)) return p;  // fresh pages are zero
    return realCalloc(count, size);
}

void* SDLCALL hookRealloc(void* p, size_t n) {
    bool ours = isPopulated(p);
    if (!inScratch(p) && !ours) return realRealloc(p, n);
    void* q = hookMalloc(n);
    if (!q) return nullptr;  // p stays as it was
    std::memcpy(q, p, std::min(n, scratchSize(p)));
    if (ours) populatedFree(p);
    else scratchFree();
    return q;
}

void SDLCALL hookFree(void* p) {
    if (inScratch(p)) scratchFree();
    else if (!populatedFree(p)) realFree(p);
}

}  // namespace

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        // A fixed threshold: glibc's own rises with every large block freed, until pictures and
        // labels all live in the heap and leave holes there when they go.
        mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE));
        void* base = mmap(nullptr, RESERVE, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) return;  // no scratch block: SDL allocates as before
        scratch.base = static_cast<char*>(base);
        SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
        SDL_SetMemoryFunctions(hookMalloc, hookCalloc, hookRealloc, hookFree);
    });
}

ScratchScope::ScratchScope(bool on) : on_(on) {
    if (on_) ++scopeDepth;
}
ScratchScope::~ScratchScope() {
    if (on_) --scopeDepth;
}

void releaseScratch() {
    std::lock_guard<std::mutex> hold(scratch.lock);
    if (!scratch.base || scratch.live != 0 || scratch.committed == 0) return;
    madvise(scratch.base, scratch.committed, MADV_DONTNEED);
}

size_t scratchHighWater() {
    std::lock_guard<std::mutex> hold(scratch.lock);
    return scratch.highWater;
}

size_t scratchServed() {
    std::lock_guard<std::mutex> hold(scratch.lock);
    return scratch.served;
}

#else

void install() {}
ScratchScope::ScratchScope(bool on) : on_(on) {}
ScratchScope::~ScratchScope() { static_cast<void>(on_); }
void releaseScratch() {}
size_t scratchHighWater() { return 0; }
size_t scratchServed() { return 0; }

#endif

}  // namespace PixelMemory
