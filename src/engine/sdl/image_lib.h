// SDL_image, loaded the first time a picture is made, read back or shown as the window's icon (the
// browser links it): a launch whose first frame shows no picture (the title fades in from black)
// does not wait for it and the image libraries it brings.
#pragma once
#include <SDL_image.h>

struct ImageFunctions {
    SDL_Surface* (*load)(const char* file);
    SDL_Surface* (*loadSvg)(SDL_RWops* src);
    SDL_Surface* (*loadSizedSvg)(SDL_RWops* src, int width, int height);
    const SDL_version* (*linkedVersion)();
    void (*quit)();
};

// Null (and said why, once) when the library or one of its functions is missing. Safe on any thread.
const ImageFunctions* imageLib();
// Lets the library go at exit, if it was loaded.
void quitImageLib();
