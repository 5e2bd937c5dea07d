/*
 * Replaces a window's WM_NAME property with the title's raw UTF-8 bytes, through Xlib functions
 * looked up at run time on the display connection SDL already holds.
 */
#include "engine/sdl/x11_title.h"

#include <cstring>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

// Xlib as SDL loaded it: the game links no X library of its own.
void setX11TitleUtf8(SDL_Window* window, const char* title) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the caller has filled in the version first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    void* xlib = SDL_LoadObject("libX11.so.6");
    if (!xlib) return;
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    using Flush = int (*)(Display*);
    auto internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(xlib, "XInternAtom"));
    auto changeProperty = reinterpret_cast<ChangeProperty>(SDL_LoadFunction(xlib, "XChangeProperty"));
    auto flush = reinterpret_cast<Flush>(SDL_LoadFunction(xlib, "XFlush"));
    if (internAtom && changeProperty && flush) {
        Display* d = info.info.x11.display;
        // Format 8 counts in bytes, so the length is strlen's: 星 gives 3, without the terminating
        // null.
        changeProperty(d, info.info.x11.window, XA_WM_NAME, internAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(title), static_cast<int>(std::strlen(title)));
        // Xlib queues requests, so without this the change could wait unsent.
        flush(d);
    }
    SDL_UnloadObject(xlib);
}
#else
void setX11TitleUtf8(SDL_Window*, const char*) {}
#endif
