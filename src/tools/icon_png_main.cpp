// icon_png IN.svg SIZE OUT.png
// Renders a picture with the game's own SVG loader as a SIZE x SIZE PNG with its transparency kept:
// the build makes the desktop icons of every size from the one icon picture this way.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    int size = argc == 4 ? std::atoi(argv[2]) : 0;
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "usage: icon_png IN.svg SIZE OUT.png\n");
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* pic = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!pic) {
        std::fprintf(stderr, "icon_png: %s: %s\n", argv[1], rw ? IMG_GetError() : SDL_GetError());
        return 1;
    }
    int rc = 0;
    if (pic->w != size || pic->h != size) {
        std::fprintf(stderr, "icon_png: %s is not square (%dx%d at size %d)\n", argv[1], pic->w, pic->h, size);
        rc = 1;
    } else if (IMG_SavePNG(pic, argv[3]) != 0) {
        std::fprintf(stderr, "icon_png: %s: %s\n", argv[3], IMG_GetError());
        rc = 1;
    }
    SDL_FreeSurface(pic);
    return rc;
}
