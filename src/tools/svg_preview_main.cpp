// svg_preview OUT.png WIDTH HEIGHT [--bg RRGGBB] IN.svg...
// Rasterises each picture with the game's own SVG loader at WIDTH x HEIGHT pixels and lays them
// side by side on one sheet, so artists see exactly what the game will draw.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: svg_preview OUT.png WIDTH HEIGHT [--bg RRGGBB] IN.svg...\n");
        return 2;
    }
    const char* out = argv[1];
    int w = std::atoi(argv[2]), h = std::atoi(argv[3]);
    Uint32 bg = 0x808080;
    int first = 4;
    if (std::string(argv[4]) == "--bg" && argc > 6) {
        bg = static_cast<Uint32>(std::strtoul(argv[5], nullptr, 16));
        first = 6;
    }
    std::vector<SDL_Surface*> pics;
    for (int i = first; i < argc; ++i) {
        SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!s) {
            std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError());
            return 1;
        }
        pics.push_back(s);
    }
    int cols = static_cast<int>(pics.size()) < 6 ? static_cast<int>(pics.size()) : 6;
    int rows = (static_cast<int>(pics.size()) + cols - 1) / cols;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (w + 8), rows * (h + 8), 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, (bg >> 16) & 255, (bg >> 8) & 255, bg & 255));
    for (size_t i = 0; i < pics.size(); ++i) {
        SDL_Rect dst{static_cast<int>(i % static_cast<size_t>(cols)) * (w + 8) + 4,
                     static_cast<int>(i / static_cast<size_t>(cols)) * (h + 8) + 4, w, h};
        SDL_BlitSurface(pics[i], nullptr, sheet, &dst);
        SDL_FreeSurface(pics[i]);
    }
    int rc = IMG_SavePNG(sheet, out) == 0 ? 0 : 1;
    SDL_FreeSurface(sheet);
    return rc;
}
