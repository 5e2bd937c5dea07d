// Where pixel buffers live, so that drawing every frame does not make the process grow.
//
// SDL's software renderer makes a surface of its own for each rotated or flipped copy, each scaled
// copy that runs past the frame's edge and each blended triangle, and frees it before the draw
// returns: megabytes a frame, at a new size each time. In the heap those blocks leave holes that
// later labels and pictures do not fit, and the heap only grows. Two rules keep it flat:
// - Inside a `ScratchScope` (one draw call), SDL's large allocations come from one scratch block that
//   is reused draw after draw; its pages stay, so a frame costs no page faults. The block never
//   resets while anything in it is still alive, so an allocation that outlives its draw stays valid.
// - Other large buffers (textures, rasters, labels) are mapped on their own (a fixed mmap
//   threshold), so freeing one hands its pages back at once instead of leaving a hole.
// Implemented on Linux with glibc; elsewhere (the browser, where WebGL draws and makes no scratch)
// everything is a no-op and SDL allocates as it always does.
#pragma once
#include <cstddef>

namespace PixelMemory {

// Routes SDL's allocations through here from now on (idempotent). Safe at any time: blocks SDL made
// before go back to where they came from.
void install();

// While one lives on this thread, SDL's allocations of 64 KB and more come from the scratch block.
// Only around draws that free all they make before they return: a renderer that batches its draws
// (a window's) keeps buffers it allocates there, so `on` is false for it.
class ScratchScope {
public:
    explicit ScratchScope(bool on = true);
    ~ScratchScope();
    ScratchScope(const ScratchScope&) = delete;
    ScratchScope& operator=(const ScratchScope&) = delete;

private:
    bool on_;
};

// Hands the scratch block's pages back to the system (a scene change: the next scene may need less);
// it is filled again on use. Does nothing while something in it is alive.
void releaseScratch();

// The largest the scratch block has been used to (bytes), and how many allocations it served.
size_t scratchHighWater();
size_t scratchServed();

}  // namespace PixelMemory
