/*
 * Hands out one table of SDL_image functions, taken from linked symbols in the browser and looked
 * up in the shared library on the desktop. The table is a function-local static, so it is set up
 * on the first call and later or simultaneous calls get the same result.
 */
#include "engine/sdl/image_lib.h"

#include <atomic>

#include "engine/sdl/shared_library.h"

namespace {
std::atomic<bool> loaded{false};
}  // namespace

#ifdef __EMSCRIPTEN__
const ImageFunctions* imageLib() {
    static const ImageFunctions linked{&IMG_Load, &IMG_LoadSVG_RW, &IMG_LoadSizedSVG_RW, &IMG_Linked_Version, &IMG_Quit};
    loaded = true;
    return &linked;
}
#else
constexpr const char* kImageLibrary = "libSDL2_image-2.0.so.0";

const ImageFunctions* imageLib() {
    static ImageFunctions found{};
    static const bool ok = [] {
        SharedLibrary lib(kImageLibrary);
        lib.find(found.load, "IMG_Load");
        lib.find(found.loadSvg, "IMG_LoadSVG_RW");
        lib.find(found.loadSizedSvg, "IMG_LoadSizedSVG_RW");
        lib.find(found.linkedVersion, "IMG_Linked_Version");
        lib.find(found.quit, "IMG_Quit");
        loaded = lib.ok();
        return lib.ok();
    }();
    return ok ? &found : nullptr;
}
#endif

void quitImageLib() {
    // Without this test, quitting would itself load the library.
    if (loaded) imageLib()->quit();
}
